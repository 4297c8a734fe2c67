// Why a pack, or one of its members, is refused.
#pragma once

#include <string>

namespace morvex::facepack {

enum class PackProblemKind {
    CannotRead,       // the file cannot be opened or read
    TooLarge,         // the file is over kMaxPackFileBytes
    NotZip,           // not a ZIP archive
    UnsupportedZip,   // ZIP64, several disks, encryption, another compression method
    BadArchive,       // the archive's directory and headers do not agree or lie outside it
    TooManyMembers,   // more members than a pack can hold
    PathLeaves,       // a member's path is absolute, has a drive letter, ".." or a backslash
    UnknownMember,    // a member a pack does not hold (or pack.json does not list)
    DuplicateMember,  // two members of one name
    MemberTooLarge,   // a member declared larger than its kind needs, or compressed beyond the bound
    MissingMember,    // pack.json, preview.png or a face image pack.json lists is absent
    DamagedMember,    // a member whose bytes do not match its size or checksum
    NotPackJson,      // pack.json is not a JSON object
    NotAPack,         // pack.json does not name the face pack format
    UnknownVersion,   // a version of the format this program does not know
    BadPackJson,      // a field of pack.json is missing or of the wrong kind
    FaceOutsideSet,   // a face number outside the set the pack was made from
    LabelMismatch,    // a face's label is not its number's
    DuplicateFace,    // a face listed twice
    BadImage,         // a face PNG (or the preview) of the wrong size, not indexed, another palette, or broken
    HashMismatch,     // a member's image (or the preview's bytes) does not match its hash in pack.json
    PointOutsideFace, // a face point it brings lies outside the large image's reach (kFacePointMaxX, kFacePointMaxY)
    OutOfMemory,      // reading or applying it needs more memory than is free
};

struct PackProblem {
    PackProblemKind kind = PackProblemKind::BadArchive;
    std::string detail;  // one line in English, naming the member or face at fault
    // The member at fault ("faces/012L.png", "pack.json"), when the problem
    // lies in one; empty for the file or the archive as a whole.
    std::string member = {};
};

// "the pack 'faces.mvxpack' is refused: <detail>"
std::string RefusalMessage(const std::string& packName, const PackProblem& problem);

}  // namespace morvex::facepack
