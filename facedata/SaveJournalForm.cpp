// The save journal's file form and its writer.
//
// Form (little-endian):
//   "MVXJRNL" 0x03                      magic and version
//   u32 n, n bytes                      the game directory (canonical)
//   8 x (i64, u64, u64)                 per file: its size (-1: not written),
//                                       device and inode (volume, file index)
//   u64                                 check: ContentHash of everything above
//   per record: 'R', u8 file, u64 offset, u32 length,
//               per block: u64 hash of the bytes it replaces, u64 hash of
//               the bytes it writes; then the bytes
//   'E', u32 record count, u64 check
//   optionally 'S', u64 check           the save ran to its end
//
// Every byte a save writes is hashed once, block by block: the blocks'
// hashes check the record's bytes, and the journal's check chains the
// header's check through each record's fields and block hashes (each a
// seed of the next), so it covers every byte without reading any again.
#include <algorithm>
#include <cstring>

#include "facedata/ContentHash.h"
#include "facedata/SaveJournal.h"
#include "facedata/SaveJournalFiles.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

constexpr uint8_t kMagic[8] = {'M', 'V', 'X', 'J', 'R', 'N', 'L', 0x03};
constexpr uint8_t kRecordTag = 'R';
constexpr uint8_t kEndTag = 'E';
constexpr uint8_t kEndedTag = 'S';
constexpr size_t kBlockHashBytes = 16;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int b = 0; b < 8; ++b) out.push_back(uint8_t(v >> (8 * b)));
}

std::vector<uint8_t> HeaderBytes(const std::string& gameDir, const std::array<int64_t, kFaceFileCount>& sizes,
                                 const std::array<FileIdentity, kFaceFileCount>& identities) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutU32(out, uint32_t(gameDir.size()));
    out.insert(out.end(), gameDir.begin(), gameDir.end());
    for (int i = 0; i < kFaceFileCount; ++i) {
        PutU64(out, uint64_t(sizes[size_t(i)]));
        PutU64(out, identities[size_t(i)].device);
        PutU64(out, identities[size_t(i)].file);
    }
    PutU64(out, ContentHash(out.data(), out.size()));
    return out;
}

// A record's fields and block hashes (replaced, written: each pair a block's).
void PutRecordHead(std::vector<uint8_t>& out, FaceFileId file, int64_t offset, size_t len,
                   const std::vector<uint64_t>& hashes) {
    out.push_back(kRecordTag);
    out.push_back(uint8_t(file));
    PutU64(out, uint64_t(offset));
    PutU32(out, uint32_t(len));
    for (uint64_t hash : hashes) PutU64(out, hash);
}

// The end mark, its check chained on from the records'.
std::vector<uint8_t> EndBytes(uint32_t records, uint64_t check) {
    std::vector<uint8_t> out;
    out.push_back(kEndTag);
    PutU32(out, records);
    PutU64(out, ContentHash(out.data(), out.size(), check));
    return out;
}

uint64_t EndedCheck(uint64_t endCheck) { return ContentHash(&kEndedTag, 1, endCheck); }

std::vector<uint8_t> EndedBytes(uint64_t endCheck) {
    std::vector<uint8_t> out{kEndedTag};
    PutU64(out, EndedCheck(endCheck));
    return out;
}

// Reads little-endian fields from a byte range, failing once past its end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Position() const { return m_at; }
    size_t Left() const { return m_size - m_at; }
    const uint8_t* Take(size_t len) {
        if (len > m_size - m_at) return nullptr;
        const uint8_t* at = m_data + m_at;
        m_at += len;
        return at;
    }
    std::optional<uint64_t> Number(int bytes) {
        const uint8_t* at = Take(size_t(bytes));
        if (!at) return std::nullopt;
        uint64_t v = 0;
        for (int b = 0; b < bytes; ++b) v |= uint64_t(at[b]) << (8 * b);
        return v;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Reads the header into journal; false when it is not a whole, checked header.
bool DecodeHeader(Reader& in, const uint8_t* data, SaveJournal& journal) {
    const uint8_t* magic = in.Take(sizeof kMagic);
    if (!magic || !std::equal(std::begin(kMagic), std::end(kMagic), magic)) return false;
    const std::optional<uint64_t> dirLen = in.Number(4);
    if (!dirLen || *dirLen > journal::kMaxDirBytes) return false;
    const uint8_t* dir = in.Take(size_t(*dirLen));
    if (!dir) return false;
    journal.gameDir.assign(reinterpret_cast<const char*>(dir), size_t(*dirLen));
    for (int i = 0; i < kFaceFileCount; ++i) {
        const std::optional<uint64_t> fileSize = in.Number(8);
        const std::optional<uint64_t> device = in.Number(8);
        const std::optional<uint64_t> inode = in.Number(8);
        if (!fileSize || !device || !inode || int64_t(*fileSize) < -1) return false;
        journal.sizes[size_t(i)] = int64_t(*fileSize);
        journal.identities[size_t(i)] = FileIdentity{*device, *inode};
    }
    const size_t headerEnd = in.Position();
    const std::optional<uint64_t> headerCheck = in.Number(8);
    return headerCheck && *headerCheck == ContentHash(data, headerEnd);
}

// The blocks of a write, as (offset in the write, length) in turn.
template <typename Visit>
void ForEachBlock(int64_t offset, size_t len, const Visit& visit) {
    for (size_t at = 0; at < len;) {
        const int64_t fileAt = offset + int64_t(at);
        const size_t blockEnd = size_t(kJournalBlockBytes - fileAt % kJournalBlockBytes);
        const size_t take = std::min(len - at, blockEnd);
        visit(at, take);
        at += take;
    }
}

}  // namespace

size_t JournalBlockCount(int64_t offset, size_t len) {
    if (len == 0 || offset < 0) return 0;
    return size_t((offset + int64_t(len) - 1) / kJournalBlockBytes - offset / kJournalBlockBytes + 1);
}

std::vector<uint64_t> JournalBlockHashes(int64_t offset, const uint8_t* bytes, size_t len) {
    std::vector<uint64_t> hashes;
    hashes.reserve(JournalBlockCount(offset, len));
    ForEachBlock(offset, len, [&](size_t at, size_t take) { hashes.push_back(ContentHash(bytes + at, take)); });
    return hashes;
}

bool IsSaveWrite(FaceFileId file, int64_t offset, size_t len) {
    if (offset < 0) return false;
    if (file == FaceFileId::BasePoints || file == FaceFileId::ExpansionPoints) {
        const FaceSet set = file == FaceFileId::BasePoints ? FaceSet::Base : FaceSet::Expansion;
        return len == size_t(kFacePointBytes) && offset % kFacePointBytes == 0 &&
               offset / kFacePointBytes < SetFaceCount(set);
    }
    const int id = int(file);
    if (id < 0 || id >= kFaceFileCount) return false;
    const FaceSet set = id < 3 ? FaceSet::Base : FaceSet::Expansion;
    const FaceSize size = FaceSize(id % 3);
    if (file != ArchiveFile(set, size) || len != size_t(FacePixelBytes(size))) return false;
    const int64_t first = RecordPixelOffset(size, 0);
    return offset >= first && (offset - first) % RecordBytes(size) == 0 &&
           (offset - first) / RecordBytes(size) < SetFaceCount(set);
}

std::vector<uint8_t> EncodeSaveJournal(const SaveJournal& journal) {
    std::vector<uint8_t> out = HeaderBytes(journal.gameDir, journal.sizes, journal.identities);
    uint64_t check = ContentHash(out.data(), out.size() - 8);
    for (const JournalRecord& record : journal.records) {
        const std::vector<uint64_t> written = JournalBlockHashes(record.offset, record.bytes.data(), record.bytes.size());
        std::vector<uint64_t> hashes;
        for (size_t b = 0; b < written.size(); ++b) {
            hashes.push_back(b < record.replaced.size() ? record.replaced[b] : 0);
            hashes.push_back(written[b]);
        }
        const size_t start = out.size();
        PutRecordHead(out, record.file, record.offset, record.bytes.size(), hashes);
        check = ContentHash(out.data() + start, out.size() - start, check);
        out.insert(out.end(), record.bytes.begin(), record.bytes.end());
    }
    const std::vector<uint8_t> end = EndBytes(uint32_t(journal.records.size()), check);
    out.insert(out.end(), end.begin(), end.end());
    if (journal.ended) {
        uint64_t endCheck = 0;
        for (int b = 0; b < 8; ++b) endCheck |= uint64_t(end[5 + size_t(b)]) << (8 * b);
        const std::vector<uint8_t> ended = EndedBytes(endCheck);
        out.insert(out.end(), ended.begin(), ended.end());
    }
    return out;
}

std::optional<SaveJournal> DecodeSaveJournal(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    Reader in(data, size);
    SaveJournal journal;
    if (!DecodeHeader(in, data, journal)) return std::nullopt;
    uint64_t check = ContentHash(data, in.Position() - 8);

    for (;;) {
        const size_t start = in.Position();
        const std::optional<uint64_t> tag = in.Number(1);
        if (!tag) return std::nullopt;
        if (*tag == kEndTag) {
            const std::optional<uint64_t> count = in.Number(4);
            const std::optional<uint64_t> endCheck = in.Number(8);
            if (!count || !endCheck || *count != journal.records.size()) return std::nullopt;
            if (*endCheck != ContentHash(data + start, 5, check)) return std::nullopt;
            if (in.Left() == 0) return journal;
            const std::optional<uint64_t> ended = in.Number(1);
            const std::optional<uint64_t> endedCheck = in.Number(8);
            if (!ended || *ended != kEndedTag || !endedCheck || *endedCheck != EndedCheck(*endCheck) || in.Left() != 0)
                return std::nullopt;
            journal.ended = true;
            return journal;
        }
        if (*tag != kRecordTag) return std::nullopt;
        const std::optional<uint64_t> file = in.Number(1);
        const std::optional<uint64_t> offset = in.Number(8);
        const std::optional<uint64_t> len = in.Number(4);
        if (!file || !offset || !len || *file >= uint64_t(kFaceFileCount) || *len > kMaxJournalRecordBytes)
            return std::nullopt;
        // Only what a save writes: never a header, never a whole file.
        if (*offset > uint64_t(INT64_MAX) || !IsSaveWrite(FaceFileId(int(*file)), int64_t(*offset), size_t(*len)))
            return std::nullopt;
        const int64_t fileSize = journal.sizes[size_t(*file)];
        if (fileSize < 0 || *offset > uint64_t(fileSize) || *len > uint64_t(fileSize) - *offset) return std::nullopt;
        const size_t blocks = JournalBlockCount(int64_t(*offset), size_t(*len));
        const uint8_t* hashes = in.Take(blocks * kBlockHashBytes);
        if (!hashes) return std::nullopt;
        check = ContentHash(data + start, in.Position() - start, check);
        const uint8_t* bytes = in.Take(size_t(*len));
        if (!bytes) return std::nullopt;
        JournalRecord record{FaceFileId(int(*file)), int64_t(*offset), {bytes, bytes + *len}, {}, {}};
        Reader hashReader(hashes, blocks * kBlockHashBytes);
        bool whole = true;
        ForEachBlock(record.offset, record.bytes.size(), [&](size_t at, size_t take) {
            record.replaced.push_back(*hashReader.Number(8));
            record.written.push_back(*hashReader.Number(8));
            whole = whole && record.written.back() == ContentHash(bytes + at, take);
        });
        if (!whole) return std::nullopt;
        journal.records.push_back(std::move(record));
    }
}

// --- writing --------------------------------------------------------------------

bool SaveJournalWriter::Put(const std::vector<uint8_t>& bytes) {
    if (!m_ok) return false;
    m_pieces.push_back(Piece{nullptr, m_pending.size(), bytes.size()});
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    m_pieceBytes += bytes.size();
    return WritePending(false);
}

bool SaveJournalWriter::WritePending(bool all) {
    if (!m_ok) return false;
    if (m_pieces.empty() || (!all && m_pieceBytes < kJournalChunkBytes)) return true;
    std::vector<OsFile::ByteRange> ranges;
    ranges.reserve(m_pieces.size());
    for (const Piece& piece : m_pieces)
        ranges.push_back({piece.data ? piece.data : m_pending.data() + piece.at, piece.len});
    m_ok = m_file.AppendGathered(ranges.data(), ranges.size());
    m_size += int64_t(m_pieceBytes);
    m_pieces.clear();
    m_pending.clear();
    m_pieceBytes = 0;
    return m_ok;
}

bool SaveJournalWriter::Begin(const std::filesystem::path& gameDir, const std::array<int64_t, kFaceFileCount>& sizes,
                              const std::array<FileIdentity, kFaceFileCount>& identities) {
    m_ok = false;
    m_records = 0;
    m_size = 0;
    m_placed = false;
    m_identity.reset();
    m_pending.clear();
    m_pieces.clear();
    m_pieceBytes = 0;
    m_path = SaveJournalPath(gameDir);
    if (m_path.empty()) return false;
    // The journal of an earlier save that could not be completed yet is
    // never written over: it alone can mend that save's faces.
    if (EntryExists(m_path)) return false;
    const std::filesystem::path folder = journal::JournalFolder();
    if (!CreateFolders(folder)) return false;
    m_partPath = m_path;
    m_partPath += journal::kPartSuffix;
    // A part left by a save cut off while writing it was never acted on;
    // whatever stands under its name (a link included) only loses that name.
    RemoveFile(m_partPath);
    if (!m_file.Open(m_partPath, OpenMode::CreateNew)) {
        // A name that will not go (a hard link to a file held open on
        // Windows) is left alone: the part takes a new name of its own.
        if (m_file.LastFailure() != OpenFailure::Exists) return false;
        m_partPath = CreateUniqueFile(folder, journal::FileNameOf(m_path) + journal::kPartSuffix + "-");
        if (m_partPath.empty() || !m_file.Open(m_partPath, OpenMode::CreateWrite)) return false;
    }
    m_ok = true;
    const std::vector<uint8_t> header = HeaderBytes(PathText(CanonicalFolder(gameDir)), sizes, identities);
    m_check = ContentHash(header.data(), header.size() - 8);
    return Put(header);
}

void SaveJournalWriter::HashRecord(int64_t offset, const uint8_t* data, const uint8_t* old, size_t len,
                                   uint64_t* hashes) {
    ForEachBlock(offset, len, [&](size_t at, size_t take) {
        *hashes++ = ContentHash(old + at, take);
        *hashes++ = ContentHash(data + at, take);
    });
}

bool SaveJournalWriter::Add(FaceFileId file, int64_t offset, const uint8_t* data, size_t len, const uint64_t* hashes) {
    if (len > kMaxJournalRecordBytes || offset < 0 || !data || !hashes) m_ok = false;
    if (!m_ok) return false;
    const size_t start = m_pending.size();
    m_pending.push_back(kRecordTag);
    m_pending.push_back(uint8_t(file));
    PutU64(m_pending, uint64_t(offset));
    PutU32(m_pending, uint32_t(len));
    for (size_t h = 0; h < 2 * JournalBlockCount(offset, len); ++h) PutU64(m_pending, hashes[h]);
    const size_t head = m_pending.size() - start;
    m_check = ContentHash(m_pending.data() + start, head, m_check);
    m_pieces.push_back(Piece{nullptr, start, head});
    m_pieces.push_back(Piece{data, 0, len});
    m_pieceBytes += head + len;
    ++m_records;
    return WritePending(false);
}

bool SaveJournalWriter::Finish() {
    const std::vector<uint8_t> end = EndBytes(m_records, m_check);
    m_check = 0;
    for (int b = 0; b < 8; ++b) m_check |= uint64_t(end[5 + size_t(b)]) << (8 * b);
    if (!Put(end) || !WritePending(true)) return false;
    m_ok = m_file.Flush();
    m_identity = m_file.Identity();
    m_file.Close();
    m_ok = m_ok && ReplaceFile(m_partPath, m_path);
    m_placed = m_ok;
    // The rename must be on the device before any game file is touched.
    m_ok = m_ok && FlushFolder(journal::JournalFolder());
    return m_ok;
}

void SaveJournalWriter::Remove() {
    m_file.Close();
    if (m_placed) RemoveFile(m_path);
    m_placed = false;
}

void SaveJournalWriter::Keep() {
    m_file.Close();
    // The save ran to its end: a record left unwritten was a failed write,
    // not one cut off half way, so none of them may hold other bytes. Only
    // the journal this writer made is marked; a mark that does not reach
    // it leaves a journal of a save that may have been cut off.
    OsFile placed;
    if (m_placed && m_identity && placed.Open(m_path, OpenMode::Working) && placed.IsWritable() &&
        placed.Identity() == m_identity && placed.Size() == m_size) {
        const std::vector<uint8_t> ended = EndedBytes(m_check);
        if (placed.WriteAt(m_size, ended.data(), ended.size())) placed.Flush();
    }
    m_placed = false;
}

void SaveJournalWriter::Abandon() {
    m_file.Close();
    if (!m_partPath.empty()) RemoveFile(m_partPath);
    Remove();
}

// --- the journal folder's files ------------------------------------------------------

namespace journal {

std::filesystem::path JournalFolder() {
    const std::filesystem::path data = UserDataFolder();
    return data.empty() ? std::filesystem::path() : data / kJournalFolder;
}

std::optional<std::vector<uint8_t>> ReadJournalFile(const std::filesystem::path& path, size_t limit) {
    OsFile file;
    if (!file.Open(path, OpenMode::ReadShared)) return std::nullopt;
    const int64_t size = file.Size();
    if (size < 0 || uint64_t(size) > uint64_t(kFaceFileCount) * 64 * 1024 * 1024) return std::nullopt;
    std::vector<uint8_t> bytes(std::min(static_cast<size_t>(size), limit));
    if (file.ReadAt(0, bytes.data(), bytes.size()) != int64_t(bytes.size())) return std::nullopt;
    return bytes;
}

std::optional<SaveJournal> DecodeSaveJournalHeader(const uint8_t* data, size_t size) {
    Reader in(data, size);
    SaveJournal journal;
    if (!data || !DecodeHeader(in, data, journal)) return std::nullopt;
    return journal;
}

}  // namespace journal
}  // namespace morvex
