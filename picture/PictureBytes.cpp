/*
 * Gives picture readers one way to read bytes, whether they lie in memory or in an open file. A
 * file up to the held limit is loaded whole and closed, a larger one stays open, and ReadAt picks
 * the source by whether m_bytes is set. ByteReader reads forward on top of that, a chunk at a
 * time.
 */
#include "picture/PictureBytes.h"

#include <algorithm>
#include <cstring>

namespace morvex::picture {
namespace {
constexpr size_t kReadChunk = size_t(64) << 10;
}  // namespace

bool PictureBytes::Open(const std::filesystem::path& path, DecodeFailure* failure) {
    m_held.clear();
    m_bytes = nullptr;
    m_size = 0;
    if (!m_file.Open(path, OpenMode::ReadShared)) {
        failure->problem = Problem::CannotRead;
        failure->openFailure = m_file.LastFailure();
        // Only regular files are opened: say which kind of entry stands there.
        if (failure->openFailure == OpenFailure::NotAFile)
            SetCause(failure, IsDirectory(path) ? Cause::Folder : Cause::NotRegularFile);
        return false;
    }
    m_size = m_file.Size();
    if (m_size < 0) {
        failure->problem = Problem::CannotRead;
        SetCause(failure, Cause::NoSize);
        return false;
    }
    if (m_size > kHeldFileBytes) return true;
    m_held.resize(size_t(m_size));
    int64_t done = 0;
    // One read may return less than asked, so it repeats till the size is reached; a file that
    // shrank meanwhile ends in ShortRead.
    while (done < m_size) {
        const int64_t got = m_file.ReadAt(done, m_held.data() + done, size_t(m_size - done));
        if (got <= 0) {
            failure->problem = Problem::CannotRead;
            SetCause(failure, Cause::ShortRead);
            return false;
        }
        done += got;
    }
    m_bytes = m_held.data();
    m_file.Close();
    return true;
}

// Keeps the pointer without copying, so the caller's bytes must outlive their use here.
void PictureBytes::Use(const uint8_t* bytes, size_t size) {
    m_file.Close();
    m_held.clear();
    m_bytes = bytes;
    m_size = int64_t(size);
}

// Cuts a read at the end: of 100 bytes, 20 asked for at 90 give 10. At or past the end it returns
// 0, and for a negative offset -1.
int64_t PictureBytes::ReadAt(int64_t offset, void* buffer, size_t len) const {
    if (offset < 0) return -1;
    if (offset >= m_size || len == 0) return 0;
    const size_t count = size_t(std::min<int64_t>(int64_t(len), m_size - offset));
    if (m_bytes) {
        std::memcpy(buffer, m_bytes + offset, count);
        return int64_t(count);
    }
    return m_file.ReadAt(offset, buffer, count);
}

// m_offset is the position of the buffer's first byte, so it first moves past the old buffer: from
// 0 to 65536 after one full chunk. A failed read looks the same as the end.
bool ByteReader::Fill() {
    m_offset += int64_t(m_buffer.size());
    m_at = 0;
    m_buffer.resize(kReadChunk);
    const int64_t got = m_bytes.ReadAt(m_offset, m_buffer.data(), m_buffer.size());
    m_buffer.resize(size_t(std::max<int64_t>(got, 0)));
    return !m_buffer.empty();
}

bool ByteReader::Byte(uint8_t* out) {
    if (m_at >= m_buffer.size() && !Fill()) return false;
    *out = m_buffer[m_at++];
    return true;
}

// On false, the bytes before the end have already been written to out and consumed.
bool ByteReader::Read(uint8_t* out, size_t count) {
    while (count > 0) {
        if (m_at >= m_buffer.size() && !Fill()) return false;
        const size_t n = std::min(count, m_buffer.size() - m_at);
        std::memcpy(out, m_buffer.data() + m_at, n);
        m_at += n;
        out += n;
        count -= n;
    }
    return true;
}

// Landing exactly on the end is allowed; the next read then fails.
bool ByteReader::Skip(int64_t count) {
    const int64_t target = Offset() + count;
    if (target > m_bytes.Size()) return false;
    if (target < m_offset + int64_t(m_buffer.size())) {
        m_at = size_t(target - m_offset);
        return true;
    }
    m_offset = target;
    // Fill adds the buffer's size to m_offset, so a buffer left full here would make it read
    // beyond the target.
    m_buffer.clear();
    m_at = 0;
    return true;
}

}  // namespace morvex::picture
