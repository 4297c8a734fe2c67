// The save journal's file form, its writer and the completing of an
// interrupted save.
//
// Form (little-endian):
//   "MVXJRNL" 0x02                      magic and version
//   u32 n, n bytes                      the game directory (canonical)
//   8 x (i64, u64, u64)                 per file: its size (-1: not written),
//                                       device and inode (volume, file index)
//   u32                                 CRC-32 of everything above
//   per record: 'R', u8 file, u64 offset, u32 length, the bytes,
//               u32 CRC-32 of the record from 'R' on
//   'E', u32 record count, u32 CRC-32 of the whole journal before it
#include "facedata/SaveJournal.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

#include "platform/Paths.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kMagic[8] = {'M', 'V', 'X', 'J', 'R', 'N', 'L', 0x02};
constexpr uint8_t kRecordTag = 'R';
constexpr uint8_t kEndTag = 'E';
constexpr size_t kMaxDirBytes = 1 << 16;
constexpr const char* kJournalFolder = "journals";
constexpr const char* kJournalSuffix = ".journal";
constexpr const char* kPartSuffix = ".part";
constexpr const char* kSetAsideMark = "-set-aside-";
// The header is at most this long: magic, the directory, the files, the checksum.
constexpr size_t kMaxHeaderBytes = 8 + 4 + kMaxDirBytes + kFaceFileCount * 24 + 4;

// CRC-32 (the zlib polynomial), eight bytes a step ("slicing by eight"): a
// save runs every byte it writes through it twice.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t len) {
    static const auto tables = [] {
        std::array<std::array<uint32_t, 256>, 8> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
        return t;
    }();
    auto le32 = [](const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    crc = ~crc;
    for (; len >= 8; data += 8, len -= 8) {
        const uint32_t lo = crc ^ le32(data), hi = le32(data + 4);
        crc = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^ tables[4][lo >> 24] ^
              tables[3][hi & 0xFF] ^ tables[2][(hi >> 8) & 0xFF] ^ tables[1][(hi >> 16) & 0xFF] ^ tables[0][hi >> 24];
    }
    for (; len > 0; ++data, --len) crc = tables[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Multiplies a 32x32 matrix over GF(2) (one column a word) by a vector.
uint32_t Gf2Times(const uint32_t* matrix, uint32_t vector) {
    uint32_t sum = 0;
    for (; vector != 0; vector >>= 1, ++matrix)
        if (vector & 1) sum ^= *matrix;
    return sum;
}

// What appending `length` zero bytes does to a CRC-32, as a matrix: with it
// the CRC-32 of a followed by b is Gf2Times(operator, crc(a)) ^ crc(b),
// without reading b again. The journal writer combines each record's own
// checksum into the whole journal's this way, so every byte is checksummed
// once; records come in a few lengths only, so it keeps each length's operator.
std::array<uint32_t, 32> ZeroBytesOperator(size_t length) {
    auto square = [](uint32_t* result, const uint32_t* matrix) {
        for (int n = 0; n < 32; ++n) result[n] = Gf2Times(matrix, matrix[n]);
    };
    // Applies the zero bytes to one register value, a power of two at a time.
    auto apply = [&](uint32_t crc) {
        uint32_t even[32], odd[32];
        odd[0] = 0xEDB88320u;  // the operator for one zero bit
        for (int n = 1; n < 32; ++n) odd[n] = uint32_t(1) << (n - 1);
        square(even, odd);  // two zero bits
        square(odd, even);  // four zero bits
        for (size_t left = length; left != 0;) {
            square(even, odd);
            if (left & 1) crc = Gf2Times(even, crc);
            left >>= 1;
            if (left == 0) break;
            square(odd, even);
            if (left & 1) crc = Gf2Times(odd, crc);
            left >>= 1;
        }
        return crc;
    };
    std::array<uint32_t, 32> result{};
    for (int n = 0; n < 32; ++n) result[size_t(n)] = apply(uint32_t(1) << n);
    return result;
}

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
    PutU32(out, Crc32(0, out.data(), out.size()));
    return out;
}

std::vector<uint8_t> RecordBytes(FaceFileId file, int64_t offset, const void* data, size_t len) {
    std::vector<uint8_t> out;
    out.reserve(len + 22);
    out.push_back(kRecordTag);
    out.push_back(uint8_t(file));
    PutU64(out, uint64_t(offset));
    PutU32(out, uint32_t(len));
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + len);
    PutU32(out, Crc32(0, out.data(), out.size()));
    return out;
}

std::vector<uint8_t> EndBytes(uint32_t records, uint32_t crcSoFar) {
    std::vector<uint8_t> out;
    out.push_back(kEndTag);
    PutU32(out, records);
    PutU32(out, Crc32(crcSoFar, out.data(), out.size()));
    return out;
}

// Reads little-endian fields from a byte range, failing once past its end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Position() const { return m_at; }
    bool AtEnd() const { return m_at == m_size; }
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

// A short, readable part of the directory's own name for the journal's name.
std::string NamePart(const std::string& canonical) {
    size_t end = canonical.size();
    while (end > 0 && (canonical[end - 1] == '/' || canonical[end - 1] == '\\')) --end;
    size_t begin = end;
    while (begin > 0 && canonical[begin - 1] != '/' && canonical[begin - 1] != '\\') --begin;
    std::string part;
    for (size_t i = begin; i < end && part.size() < 32; ++i) {
        const char c = canonical[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        part += plain ? c : '_';
    }
    return part.empty() ? std::string("game") : part;
}

std::string Hex64(uint64_t v) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) text[size_t(i)] = kDigits[v & 0xF];
    return text;
}

uint64_t Fnv1a64(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// The whole file, or its first `limit` bytes; nothing when it cannot be read
// or is larger than any journal a save writes.
std::optional<std::vector<uint8_t>> ReadJournalFile(const fs::path& path, size_t limit = SIZE_MAX) {
    OsFile file;
    if (!file.Open(path, OpenMode::ReadShared)) return std::nullopt;
    const int64_t size = file.Size();
    if (size < 0 || uint64_t(size) > uint64_t(kFaceFileCount) * 64 * 1024 * 1024) return std::nullopt;
    std::vector<uint8_t> bytes(std::min(static_cast<size_t>(size), limit));
    if (file.ReadAt(0, bytes.data(), bytes.size()) != int64_t(bytes.size())) return std::nullopt;
    return bytes;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The number of the label of the face a record belongs to (0-785, 800-849).
int FaceLabelOf(const JournalRecord& record) {
    const int id = int(record.file);
    if (record.file == FaceFileId::BasePoints) return int(record.offset / kFacePointBytes);
    if (record.file == FaceFileId::ExpansionPoints) return kExpansionLabelFirst + int(record.offset / kFacePointBytes);
    const FaceSize size = FaceSize(id % 3);
    const int index = int((record.offset - RecordPixelOffset(size, 0)) / RecordBytes(size));
    return id < 3 ? index : kExpansionLabelFirst + index;
}

// "<journal without .journal>-set-aside-YYYYMMDD-HHMMSS[-n].journal", a name not yet taken.
fs::path SetAsideName(const fs::path& path) {
    std::string stem = PathText(path);
    const std::string suffix = kJournalSuffix;
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
    const std::time_t now = std::time(nullptr);
    char when[32] = "";
    if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", local);
    stem += std::string(kSetAsideMark) + when;
    fs::path name = PathFromText(stem + suffix);
    for (int n = 2; EntryExists(name) && n < 1000; ++n) name = PathFromText(stem + "-" + std::to_string(n) + suffix);
    return name;
}

JournalOutcome SetAside(const fs::path& path, JournalProblem problem) {
    JournalOutcome outcome;
    outcome.problem = problem;
    const fs::path aside = SetAsideName(path);
    if (ReplaceFile(path, aside)) {
        outcome.state = JournalState::SetAside;
        outcome.path = aside;
    } else {
        outcome.state = JournalState::NotApplied;
        outcome.path = path;
    }
    return outcome;
}

}  // namespace

std::vector<uint8_t> EncodeSaveJournal(const SaveJournal& journal) {
    std::vector<uint8_t> out = HeaderBytes(journal.gameDir, journal.sizes, journal.identities);
    for (const JournalRecord& record : journal.records) {
        const std::vector<uint8_t> bytes = RecordBytes(record.file, record.offset, record.bytes.data(), record.bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    const std::vector<uint8_t> end = EndBytes(uint32_t(journal.records.size()), Crc32(0, out.data(), out.size()));
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

namespace {

// Reads the header into journal; false when it is not a whole, checked header.
bool DecodeHeader(Reader& in, const uint8_t* data, SaveJournal& journal) {
    const uint8_t* magic = in.Take(sizeof kMagic);
    if (!magic || !std::equal(std::begin(kMagic), std::end(kMagic), magic)) return false;
    const std::optional<uint64_t> dirLen = in.Number(4);
    if (!dirLen || *dirLen > kMaxDirBytes) return false;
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
    const std::optional<uint64_t> headerCrc = in.Number(4);
    return headerCrc && *headerCrc == Crc32(0, data, headerEnd);
}

// The header of a journal alone (its records unread), or nothing.
std::optional<SaveJournal> DecodeSaveJournalHeader(const uint8_t* data, size_t size) {
    Reader in(data, size);
    SaveJournal journal;
    if (!data || !DecodeHeader(in, data, journal)) return std::nullopt;
    return journal;
}

}  // namespace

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

std::optional<SaveJournal> DecodeSaveJournal(const uint8_t* data, size_t size) {
    if (!data && size != 0) return std::nullopt;
    Reader in(data, size);
    SaveJournal journal;
    if (!data || !DecodeHeader(in, data, journal)) return std::nullopt;

    for (;;) {
        const size_t start = in.Position();
        const std::optional<uint64_t> tag = in.Number(1);
        if (!tag) return std::nullopt;
        if (*tag == kEndTag) {
            const std::optional<uint64_t> count = in.Number(4);
            const size_t crcAt = in.Position();
            const std::optional<uint64_t> crc = in.Number(4);
            if (!count || !crc || *count != journal.records.size()) return std::nullopt;
            if (*crc != Crc32(0, data, crcAt) || !in.AtEnd()) return std::nullopt;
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
        const uint8_t* bytes = in.Take(size_t(*len));
        const size_t crcAt = in.Position();
        const std::optional<uint64_t> crc = in.Number(4);
        if (!bytes || !crc || *crc != Crc32(0, data + start, crcAt - start)) return std::nullopt;
        journal.records.push_back(JournalRecord{FaceFileId(int(*file)), int64_t(*offset), {bytes, bytes + *len}});
    }
}

namespace {
// The folder of the journals in the user's data folder; empty when the system names none.
fs::path JournalFolder() {
    const fs::path data = UserDataFolder();
    return data.empty() ? fs::path() : data / kJournalFolder;
}
}  // namespace

fs::path SaveJournalPath(const fs::path& gameDir) {
    const fs::path folder = JournalFolder();
    if (folder.empty()) return {};
    const std::string canonical = PathText(CanonicalFolder(gameDir));
    return folder / PathFromText("save-" + NamePart(canonical) + "-" + Hex64(Fnv1a64(canonical)) + kJournalSuffix);
}

// --- writing --------------------------------------------------------------------

bool SaveJournalWriter::Put(const std::vector<uint8_t>& bytes) {
    if (!m_ok) return false;
    m_crc = Crc32(m_crc, bytes.data(), bytes.size());
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    return WritePending(false);
}

bool SaveJournalWriter::WritePending(bool all) {
    if (!m_ok) return false;
    if (m_pending.empty() || (!all && m_pending.size() < kJournalChunkBytes)) return true;
    m_ok = m_file.Append(m_pending.data(), m_pending.size());
    m_pending.clear();
    return m_ok;
}

bool SaveJournalWriter::Begin(const fs::path& gameDir, const std::array<int64_t, kFaceFileCount>& sizes,
                              const std::array<FileIdentity, kFaceFileCount>& identities) {
    m_ok = false;
    m_crc = 0;
    m_records = 0;
    m_placed = false;
    m_pending.clear();
    m_path = SaveJournalPath(gameDir);
    if (m_path.empty()) return false;
    // The journal of an earlier save that could not be completed yet is
    // never written over: it alone can mend that save's faces.
    if (EntryExists(m_path)) return false;
    const fs::path folder = JournalFolder();
    if (!CreateFolders(folder)) return false;
    m_partPath = PathFromText(PathText(m_path) + kPartSuffix);
    // A part left by a save cut off while writing it was never acted on;
    // whatever stands under its name (a link included) only loses that name.
    RemoveFile(m_partPath);
    if (!m_file.Open(m_partPath, OpenMode::CreateNew)) {
        // A name that will not go (a hard link to a file held open on
        // Windows) is left alone: the part takes a new name of its own.
        if (m_file.LastFailure() != OpenFailure::Exists) return false;
        m_partPath = CreateUniqueFile(folder, PathText(m_path.filename()) + kPartSuffix + "-");
        if (m_partPath.empty() || !m_file.Open(m_partPath, OpenMode::CreateWrite)) return false;
    }
    m_ok = true;
    return Put(HeaderBytes(PathText(CanonicalFolder(gameDir)), sizes, identities));
}

bool SaveJournalWriter::Add(FaceFileId file, int64_t offset, const void* data, size_t len) {
    if (len > kMaxJournalRecordBytes || offset < 0) m_ok = false;
    if (!m_ok) return false;
    // The record goes straight into the pending bytes, ending with the
    // checksum of what comes before it.
    const size_t start = m_pending.size();
    m_pending.push_back(kRecordTag);
    m_pending.push_back(uint8_t(file));
    PutU64(m_pending, uint64_t(offset));
    PutU32(m_pending, uint32_t(len));
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_pending.insert(m_pending.end(), bytes, bytes + len);
    const size_t body = m_pending.size() - start;
    const uint32_t bodyCrc = Crc32(0, m_pending.data() + start, body);
    PutU32(m_pending, bodyCrc);
    auto shift = std::find_if(m_shifts.begin(), m_shifts.end(), [&](const auto& known) { return known.first == body; });
    if (shift == m_shifts.end()) shift = m_shifts.insert(m_shifts.end(), {body, ZeroBytesOperator(body)});
    m_crc = Crc32(Gf2Times(shift->second.data(), m_crc) ^ bodyCrc, m_pending.data() + start + body, 4);
    ++m_records;
    return WritePending(false);
}

bool SaveJournalWriter::Finish() {
    if (!Put(EndBytes(m_records, m_crc)) || !WritePending(true)) return false;
    m_ok = m_file.Flush();
    m_file.Close();
    m_ok = m_ok && ReplaceFile(m_partPath, m_path);
    m_placed = m_ok;
    // The rename must be on the device before any game file is touched.
    m_ok = m_ok && FlushFolder(JournalFolder());
    return m_ok;
}

void SaveJournalWriter::Remove() {
    m_file.Close();
    if (m_placed) RemoveFile(m_path);
    m_placed = false;
}

void SaveJournalWriter::Keep() {
    m_file.Close();
    m_placed = false;
}

void SaveJournalWriter::Abandon() {
    m_file.Close();
    if (!m_partPath.empty()) RemoveFile(m_partPath);
    Remove();
}

// --- completing -------------------------------------------------------------------

namespace {

JournalOutcome Waiting(const fs::path& path, JournalProblem problem) {
    JournalOutcome outcome;
    outcome.state = JournalState::NotApplied;
    outcome.problem = problem;
    outcome.path = path;
    return outcome;
}

// The identities of the held files, where they are open.
std::array<std::optional<FileIdentity>, kFaceFileCount> HeldIdentities(const HeldGameFiles& held) {
    std::array<std::optional<FileIdentity>, kFaceFileCount> identities;
    for (int i = 0; i < kFaceFileCount; ++i)
        if ((*held.files)[size_t(i)].IsOpen()) identities[size_t(i)] = (*held.files)[size_t(i)].Identity();
    return identities;
}

// True when the journal's own folder still holds every file it names: it is
// that folder's journal (a folder of hard links to the same files, or the
// same folder under another path), not one left behind by a rename.
bool StillAtItsFolder(const SaveJournal& journal) {
    const fs::path folder = PathFromText(journal.gameDir);
    for (int i = 0; i < kFaceFileCount; ++i) {
        if (journal.sizes[size_t(i)] < 0) continue;
        const std::optional<FileIdentity> there =
            IdentityOf(ResolveNoCase(folder, std::string(FaceFileName(FaceFileId(i)))));
        if (!there || *there != journal.identities[size_t(i)]) return false;
    }
    return true;
}

// A journal of these very files made while the folder had another path:
// the save was cut off before the folder was renamed or moved. It is not
// applied (the path it names is not this one) but set aside, naming the
// faces it touches, which may be half written.
JournalOutcome SetAsideMovedJournal(const fs::path& ownPath, const HeldGameFiles& held) {
    const fs::path folder = JournalFolder();
    const auto identities = HeldIdentities(held);
    for (const std::string& name : ListFolder(folder)) {
        const fs::path path = folder / PathFromText(name);
        if (path == ownPath || !EndsWith(name, kJournalSuffix) || name.find(kSetAsideMark) != std::string::npos) continue;
        const std::optional<std::vector<uint8_t>> start = ReadJournalFile(path, kMaxHeaderBytes);
        const std::optional<SaveJournal> header = start ? DecodeSaveJournalHeader(start->data(), start->size()) : std::nullopt;
        if (!header) continue;
        // Every file it names must be one of these, at the size it had.
        bool ours = false;
        for (int i = 0; i < kFaceFileCount; ++i) {
            if (header->sizes[size_t(i)] < 0) continue;
            ours = identities[size_t(i)] == header->identities[size_t(i)] &&
                   (*held.files)[size_t(i)].Size() == header->sizes[size_t(i)];
            if (!ours) break;
        }
        if (!ours || StillAtItsFolder(*header)) continue;

        // A journal cut off while it was written was never acted on: no face is touched.
        const std::optional<std::vector<uint8_t>> bytes = ReadJournalFile(path);
        const std::optional<SaveJournal> journal = bytes ? DecodeSaveJournal(bytes->data(), bytes->size()) : std::nullopt;
        JournalOutcome outcome = SetAside(path, JournalProblem::Moved);
        outcome.movedFrom = PathFromText(header->gameDir);
        if (journal) {
            for (const JournalRecord& record : journal->records) outcome.faceLabels.push_back(FaceLabelOf(record));
            std::sort(outcome.faceLabels.begin(), outcome.faceLabels.end());
            outcome.faceLabels.erase(std::unique(outcome.faceLabels.begin(), outcome.faceLabels.end()),
                                     outcome.faceLabels.end());
        }
        return outcome;
    }
    return JournalOutcome{};
}

}  // namespace

JournalOutcome CompleteSaveJournal(const fs::path& gameDir, const HeldGameFiles& held) {
    JournalOutcome outcome;
    const fs::path path = SaveJournalPath(gameDir);
    if (path.empty() || !held.files) return outcome;
    std::array<OsFile, kFaceFileCount>& files = *held.files;
    // Without the whole lock another program may be saving right now: its
    // journal is its own business.
    for (OpenFailure failure : held.failures)
        if (failure == OpenFailure::Held) return EntryExists(path) ? Waiting(path, JournalProblem::FilesHeld) : outcome;
    if (!EntryExists(path)) return SetAsideMovedJournal(path, held);

    const std::optional<std::vector<uint8_t>> bytes = ReadJournalFile(path);
    const std::optional<SaveJournal> journal =
        bytes ? DecodeSaveJournal(bytes->data(), bytes->size()) : std::nullopt;
    if (!journal) return SetAside(path, JournalProblem::Torn);
    if (journal->gameDir != PathText(CanonicalFolder(gameDir))) return SetAside(path, JournalProblem::OtherFiles);

    for (int i = 0; i < kFaceFileCount; ++i) {
        if (journal->sizes[size_t(i)] < 0) continue;
        const OsFile& file = files[size_t(i)];
        if (!file.IsOpen()) {
            if (held.failures[size_t(i)] == OpenFailure::Denied) return Waiting(path, JournalProblem::FilesUnwritable);
            return SetAside(path, JournalProblem::OtherFiles);
        }
        // Another installation copied or restored to this path has files of
        // other identities: the journal's bytes belong to files that are gone.
        if (file.Identity() != journal->identities[size_t(i)] || file.Size() != journal->sizes[size_t(i)])
            return SetAside(path, JournalProblem::OtherFiles);
        if (!file.IsWritable()) return Waiting(path, JournalProblem::FilesUnwritable);
    }

    bool written = true;
    for (const JournalRecord& record : journal->records)
        written = files[size_t(record.file)].WriteAt(record.offset, record.bytes.data(), record.bytes.size()) && written;
    for (int i = 0; i < kFaceFileCount; ++i)
        if (journal->sizes[size_t(i)] >= 0) written = files[size_t(i)].Flush() && written;
    // Kept for the next opening; the records are written whole each time.
    if (!written) return Waiting(path, JournalProblem::FilesUnwritable);
    RemoveFile(path);
    outcome.state = JournalState::Completed;
    outcome.path = path;
    outcome.records = int(journal->records.size());
    return outcome;
}

JournalOutcome CompleteSaveJournal(const fs::path& gameDir) {
    std::array<OsFile, kFaceFileCount> files;
    HeldGameFiles held{&files, {}};
    for (int i = 0; i < kFaceFileCount; ++i) {
        const fs::path name = ResolveNoCase(gameDir, std::string(FaceFileName(FaceFileId(i))));
        if (!files[size_t(i)].Open(name, OpenMode::Working)) held.failures[size_t(i)] = files[size_t(i)].LastFailure();
    }
    return CompleteSaveJournal(gameDir, held);
}

JournalOutcome SetAsideSaveJournal(const fs::path& gameDir) {
    const fs::path path = SaveJournalPath(gameDir);
    if (path.empty() || !EntryExists(path)) return JournalOutcome{};
    return SetAside(path, JournalProblem::OtherFiles);
}

}  // namespace morvex
