// The archive's directory, checked whole before any member is read. Each
// member's directory entry and local header must agree (method, name) and
// lie within the archive before its directory; no two members may share
// bytes (one local header behind several entries, data that overlap); a
// compressed member may hold only so many compressed bytes. Nothing is
// decompressed here: ZipMembers.h takes each member out within the size
// its entry declares.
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
    // A symbolic link, as a Unix ZIP program records one.
    bool link = false;
    size_t dataOffset = 0;  // where its (compressed) bytes start in the archive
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


}  // namespace morvex::facepack
