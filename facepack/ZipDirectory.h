// The numbers Qt's ZIP reader takes on trust, checked before it is asked
// for anything. QZipReader (Qt 6.4) allocates a member's compressed size as
// the archive's directory states it, hands that many bytes to zlib whether
// or not the archive holds them, and grows its output buffer for as long as
// the data inflates. So before the reader sees an archive, the end record,
// the directory and each member's local header are looked up here at the
// places the reader will look, and every size and offset it will use must
// lie within the archive. Nothing is decompressed or extracted here; the
// members' bytes come from QZipReader alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex::facepack {

struct ZipMember {
    std::string name;  // as stored in the directory
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;  // as declared: what the member inflates to
    bool deflated = false;
};

struct ZipLimits {
    int maxMembers = 0;
    // A compressed member may hold at most this many compressed bytes.
    size_t maxDeflatedBytes = 0;
};

enum class ZipProblem {
    None,
    NotZip,          // no local header at the start, or no end record
    Unsupported,     // ZIP64, several disks, encryption, a method other than store and deflate
    BadDirectory,    // a header, name or member that does not lie within the archive, or disagrees
    TooManyMembers,  // more members than limits.maxMembers
    DeflatedTooLarge,  // a compressed member over limits.maxDeflatedBytes
};

struct ZipDirectoryResult {
    ZipProblem problem = ZipProblem::None;
    std::string detail;  // what was found, in English (names the member when there is one)
    std::vector<ZipMember> members;
    bool Ok() const { return problem == ZipProblem::None; }
};

ZipDirectoryResult ReadZipDirectory(const uint8_t* data, size_t size, const ZipLimits& limits);

// CRC-32 as ZIP records it for a member's bytes.
uint32_t ZipCrc32(const uint8_t* data, size_t len);

}  // namespace morvex::facepack
