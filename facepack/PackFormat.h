// The face pack: a ZIP archive ".mvxpack" holding pack.json (what the pack
// is and, per face, the sizes it carries with the hash of the image it was
// made against and of the image it brings, and its face point when that
// changed), faces/NNNL.png, NNNS.png, NNNT.png (8-bit indexed PNGs with the
// game palette whose indices are the record's bytes) and preview.png (a
// contact sheet of its faces). Every number of the format is named here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "facedata/FaceFormat.h"

namespace morvex::facepack {

inline constexpr const char* kPackExtension = ".mvxpack";
inline constexpr const char* kFormatName = "Morvex face pack";
inline constexpr int kFormatVersion = 1;

inline constexpr const char* kPackJsonName = "pack.json";
inline constexpr const char* kPreviewName = "preview.png";
inline constexpr const char* kFacesFolder = "faces/";

// The preview shows every face of the pack in this size.
inline constexpr FaceSize kPreviewSize = FaceSize::Small;

// "large", "small", "tiny": the sizes' names in pack.json and in messages.
const char* SizeWord(FaceSize size);

// "faces/012L.png": the face number (never the label), the size letter.
std::string FaceMemberName(int number, FaceSize size);
// The number and size of a face member's name, or nothing for any other name.
struct FaceMemberId {
    int number;
    FaceSize size;
};
std::optional<FaceMemberId> ParseFaceMemberName(const std::string& name);

// --- bounds ---------------------------------------------------------------
// A pack is read whole into memory, and each member only after its declared
// size was found within what its kind of member can need.
//
// A face PNG: its rows with their filter bytes, the palette and transparency
// chunks, zlib's framing and a few chunks other programs add.
inline constexpr size_t kPngAllowanceBytes = size_t(16) << 10;
inline constexpr size_t MaxFaceMemberBytes(FaceSize size) {
    return size_t(FacePixelBytes(size)) + size_t(FaceHeight(size)) + kPngAllowanceBytes;
}
// pack.json: a few hundred bytes a face, with the texts.
inline constexpr size_t kMaxPackJsonBytes = size_t(2) << 20;
// preview.png: a contact sheet of at most every face in the preview size.
inline constexpr size_t kMaxPreviewBytes = size_t(16) << 20;
// A pack holds at most every size of every face, pack.json, preview.png and
// the folder entry "faces/".
inline constexpr int kMaxMembers = kSlotCount * kFaceSizeCount + 3;
inline constexpr size_t kMaxMemberTotalBytes =
    size_t(kSlotCount) * (MaxFaceMemberBytes(FaceSize::Large) + MaxFaceMemberBytes(FaceSize::Small) +
                          MaxFaceMemberBytes(FaceSize::Tiny)) +
    kMaxPackJsonBytes + kMaxPreviewBytes;
// The pack file: its members and the archive's own headers.
inline constexpr size_t kMaxPackFileBytes = kMaxMemberTotalBytes + (size_t(4) << 20);
// A compressed member is inflated whole by the ZIP reader, which grows its
// buffer as long as the data goes on; the compressed bytes bound what it
// can grow to (deflate expands at most about 1032 times).
inline constexpr size_t kMaxDeflatedMemberBytes = size_t(64) << 10;

// The pack's texts (title, author, note) are kept within these lengths in
// bytes of UTF-8 when a pack is written; pack.json's own bound covers reading.
inline constexpr size_t kMaxTitleBytes = 200;
inline constexpr size_t kMaxAuthorBytes = 200;
inline constexpr size_t kMaxNoteBytes = 4000;

// The label the pack records for a face number of a set with that many base
// faces ("[012]", "[800]"), as the game's face list shows it.
std::string FaceLabel(int number, int baseCount);

}  // namespace morvex::facepack
