// The bytes of a picture file as the decoders read them. A small file is
// read whole when it is opened, so that it cannot change under the decoder;
// a larger one is read from the open file as the decoder goes, so that no
// file (a sparse one of a gigabyte named like a picture, say) is ever held
// whole in memory.
#pragma once

#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/PictureFile.h"
#include "platform/OsFile.h"

namespace morvex::picture {

// Files up to this size are read whole.
inline constexpr int64_t kHeldFileBytes = int64_t(4) << 20;

class PictureBytes {
public:
    // Opens the file at path; false with the reason in *failure.
    bool Open(const std::filesystem::path& path, DecodeFailure* failure);
    // Bytes already in memory, not copied: they must outlive this.
    void Use(const uint8_t* bytes, size_t size);

    int64_t Size() const { return m_size; }
    // Reads up to len bytes at offset: the count read, 0 at the end, -1 on
    // an error. Safe from several threads at once.
    int64_t ReadAt(int64_t offset, void* buffer, size_t len) const;
    // The whole file when it is in memory, else null.
    const uint8_t* Whole() const { return m_bytes; }

private:
    OsFile m_file;
    std::vector<uint8_t> m_held;
    const uint8_t* m_bytes = nullptr;
    int64_t m_size = 0;
};

// Reads the bytes at offset through a buffer, for decoders that take a
// byte or a few at a time.
class ByteReader {
public:
    explicit ByteReader(const PictureBytes& bytes, int64_t offset = 0) : m_bytes(bytes), m_offset(offset) {}
    // False at the end of the file (or on a read error).
    bool Byte(uint8_t* out);
    bool Read(uint8_t* out, size_t count);
    bool Skip(int64_t count);
    int64_t Offset() const { return m_offset + int64_t(m_at); }

private:
    bool Fill();

    const PictureBytes& m_bytes;
    int64_t m_offset;  // of m_buffer[0]
    std::vector<uint8_t> m_buffer;
    size_t m_at = 0;
};

}  // namespace morvex::picture
