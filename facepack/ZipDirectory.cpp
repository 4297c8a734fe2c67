#include "facepack/ZipDirectory.h"

#include <algorithm>
#include <array>

namespace morvex::facepack {
namespace {

// The fixed parts of the records, at the offsets the ZIP format gives them.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr size_t kLocalBytes = 30;
constexpr size_t kCentralBytes = 46;
constexpr size_t kEndBytes = 22;
// The reader looks for the end record this far back from the archive's end.
constexpr size_t kEndSearch = 65535;
// The version of the format the reader implements (2.0: store and deflate).
constexpr uint16_t kReaderVersion = 20;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// General purpose bits: encrypted, strongly encrypted, directory encrypted.
constexpr uint16_t kEncryptionBits = 0x0001 | 0x0040 | 0x2000;
// "Version made by" names the system in its high byte; a Unix one keeps
// the file's mode in the high half of the external attributes.
constexpr uint16_t kMadeOnUnix = 3;
constexpr uint32_t kUnixTypeMask = 0170000, kUnixLink = 0120000;

// Little-endian access to the archive. Only Holds checks a range; the other readers rely on the
// caller having done so.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Written as a subtraction because at + len could wrap round. With 100 bytes, at 90 and len
    // 30, 30 is more than the 10 left, so the answer is false.
    bool Holds(size_t at, size_t len) const { return at <= m_size && len <= m_size - at; }
    uint16_t U16(size_t at) const { return uint16_t(m_data[at] | m_data[at + 1] << 8); }
    // The low half comes first: bytes 50 4B 03 04 give 0x4B50 and 0x0403, together 0x04034B50.
    // Widening before the shift keeps it unsigned.
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
    std::string Text(size_t at, size_t len) const {
        return std::string(reinterpret_cast<const char*>(m_data + at), len);
    }
    size_t Size() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

ZipDirectoryResult Fail(ZipProblem problem, std::string detail) {
    ZipDirectoryResult result;
    result.problem = problem;
    result.detail = std::move(detail);
    return result;
}

// The end record nearest the end, as the reader finds it; -1 when none.
int64_t FindEndRecord(const Bytes& bytes) {
    for (size_t back = 0; back <= kEndSearch; ++back) {
        // Keeps the subtraction below from wrapping and the record within the data. A 100-byte
        // archive without a comment has its end record at 78.
        if (bytes.Size() < kEndBytes + back) return -1;
        const size_t at = bytes.Size() - kEndBytes - back;
        if (bytes.U32(at) == kEndSignature) return int64_t(at);
    }
    return -1;
}

// One member: its directory entry at `at` (whose end goes to *next) and
// its local header, which must agree and lie before the directory.
ZipDirectoryResult ReadMember(const Bytes& bytes, size_t at, size_t directoryStart, size_t directoryEnd,
                              const ZipLimits& limits, size_t* next, ZipMember* member, size_t* localStart) {
    if (!bytes.Holds(at, kCentralBytes) || at + kCentralBytes > directoryEnd || bytes.U32(at) != kCentralSignature)
        return Fail(ZipProblem::BadDirectory, "the directory's entries do not lie within it");
    const size_t nameBytes = bytes.U16(at + 28), extraBytes = bytes.U16(at + 30), commentBytes = bytes.U16(at + 32);
    const size_t end = at + kCentralBytes + nameBytes + extraBytes + commentBytes;
    if (end > directoryEnd) return Fail(ZipProblem::BadDirectory, "a directory entry runs past the directory");
    member->name = bytes.Text(at + kCentralBytes, nameBytes);
    const std::string named = " ('" + member->name + "')";
    const uint16_t versionNeeded = bytes.U16(at + 6), flags = bytes.U16(at + 8), method = bytes.U16(at + 10);
    member->crc = bytes.U32(at + 16);
    member->compressedSize = bytes.U32(at + 20);
    member->size = bytes.U32(at + 24);
    const uint16_t disk = bytes.U16(at + 34);
    const uint32_t localAt = bytes.U32(at + 42);
    if (versionNeeded > kReaderVersion || disk != 0)
        return Fail(ZipProblem::Unsupported, "a member needs a later ZIP format" + named);
    if (flags & kEncryptionBits) return Fail(ZipProblem::Unsupported, "an encrypted member" + named);
    if (method != kMethodStored && method != kMethodDeflated)
        return Fail(ZipProblem::Unsupported, "a member compressed by method " + std::to_string(method) + named);
    member->deflated = method == kMethodDeflated;
    member->link = bytes.U16(at + 4) >> 8 == kMadeOnUnix && (bytes.U32(at + 38) >> 16 & kUnixTypeMask) == kUnixLink;

    if (!bytes.Holds(localAt, kLocalBytes) || localAt + kLocalBytes > directoryStart ||
        bytes.U32(localAt) != kLocalSignature)
        return Fail(ZipProblem::BadDirectory, "a member's header is not where the directory says" + named);
    if (bytes.U16(localAt + 8) != method)
        return Fail(ZipProblem::BadDirectory, "a member's header and the directory name different methods" + named);
    const size_t localNameBytes = bytes.U16(localAt + 26);
    const size_t dataAt = localAt + kLocalBytes + localNameBytes + bytes.U16(localAt + 28);
    if (dataAt > directoryStart || member->compressedSize > directoryStart - dataAt)
        return Fail(ZipProblem::BadDirectory, "a member's data runs past the archive's members" + named);
    // Other ZIP programs unpack by the local header's name: it must be the
    // directory's, which is the one checked.
    const std::string localName = bytes.Text(localAt + kLocalBytes, localNameBytes);
    if (localName != member->name)
        return Fail(ZipProblem::BadDirectory,
                    "a member's header names another path ('" + localName + "') than its directory entry" + named);
    member->dataOffset = dataAt;
    *localStart = localAt;
    if (!member->deflated && member->compressedSize != member->size)
        return Fail(ZipProblem::BadDirectory, "a stored member whose two sizes differ" + named);
    if (member->deflated && member->compressedSize > limits.maxDeflatedBytes)
        return Fail(ZipProblem::DeflatedTooLarge, "a compressed member of " + std::to_string(member->compressedSize) +
                                                      " bytes, over " + std::to_string(limits.maxDeflatedBytes) + named);
    *next = end;
    return {};
}

}  // namespace

ZipDirectoryResult ReadZipDirectory(const uint8_t* data, size_t size, const ZipLimits& limits) {
    const Bytes bytes(data, size);
    if (!bytes.Holds(0, 4) || bytes.U32(0) != kLocalSignature) return Fail(ZipProblem::NotZip, "not a ZIP archive");
    const int64_t found = FindEndRecord(bytes);
    if (found < 0) return Fail(ZipProblem::NotZip, "not a ZIP archive (no end record)");
    const size_t endAt = size_t(found);
    // Only a comment may follow the end record, and it must fill the rest exactly.
    if (endAt + kEndBytes + bytes.U16(endAt + 20) != size)
        return Fail(ZipProblem::BadDirectory, "the end record's comment does not end the archive");
    const uint16_t disk = bytes.U16(endAt + 4), directoryDisk = bytes.U16(endAt + 6);
    const uint16_t entriesHere = bytes.U16(endAt + 8), entries = bytes.U16(endAt + 10);
    const uint32_t directoryAt = bytes.U32(endAt + 16);
    if (entries == 0xFFFF || directoryAt == 0xFFFFFFFFu)
        return Fail(ZipProblem::Unsupported, "a ZIP64 archive");
    if (disk != 0 || directoryDisk != 0 || entriesHere != entries)
        return Fail(ZipProblem::Unsupported, "an archive of several disks");
    if (entries > limits.maxMembers)
        return Fail(ZipProblem::TooManyMembers,
                    std::to_string(entries) + " members, over " + std::to_string(limits.maxMembers));
    if (directoryAt > endAt) return Fail(ZipProblem::BadDirectory, "the directory does not lie within the archive");

    ZipDirectoryResult result;
    result.members.resize(entries);
    std::vector<size_t> localStarts(entries);
    size_t at = directoryAt;
    for (size_t i = 0; i < result.members.size(); ++i) {
        ZipDirectoryResult failed = ReadMember(bytes, at, directoryAt, endAt, limits, &at, &result.members[i], &localStarts[i]);
        if (!failed.Ok()) return failed;
    }
    if (at != endAt) return Fail(ZipProblem::BadDirectory, "the directory holds more than its entries");

    // Each member's bytes, from its local header to its data's end, are its
    // own: entries sharing a header or data would be read (and inflated)
    // over and over from one small stretch of the archive.
    std::vector<size_t> order(entries);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return localStarts[a] < localStarts[b]; });
    for (size_t k = 1; k < order.size(); ++k) {
        const ZipMember& before = result.members[order[k - 1]];
        if (before.dataOffset + before.compressedSize > localStarts[order[k]])
            return Fail(ZipProblem::BadDirectory, "members '" + before.name + "' and '" +
                                                      result.members[order[k]].name + "' share their bytes in the archive");
    }
    return result;
}

}  // namespace morvex::facepack
