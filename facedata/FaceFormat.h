// The game's face data: sizes, file names, record layout and the parts of a face.
// Every number of the game's formats is named here once and used everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <string_view>

namespace morvex {

// One face image size; also the face list's display mode.
enum class FaceSize : int { Large = 0, Small = 1, Tiny = 2 };

inline constexpr int kFaceSizeCount = 3;
inline constexpr std::array<FaceSize, kFaceSizeCount> kAllFaceSizes = {
    FaceSize::Large, FaceSize::Small, FaceSize::Tiny};

inline constexpr int SizeIndex(FaceSize size) { return static_cast<int>(size); }

struct FaceDimensions {
    int width;
    int height;
    constexpr int PixelBytes() const { return width * height; }
};

inline constexpr std::array<FaceDimensions, kFaceSizeCount> kFaceDimensions = {{
    {240, 240},  // Large
    {64, 80},    // Small
    {32, 40},    // Tiny
}};

inline constexpr FaceDimensions Dimensions(FaceSize size) { return kFaceDimensions[SizeIndex(size)]; }
inline constexpr int FaceWidth(FaceSize size) { return Dimensions(size).width; }
inline constexpr int FaceHeight(FaceSize size) { return Dimensions(size).height; }
inline constexpr int FacePixelBytes(FaceSize size) { return Dimensions(size).PixelBytes(); }

inline constexpr int kLargePixelBytes = FacePixelBytes(FaceSize::Large);  // 57600
inline constexpr int kSmallPixelBytes = FacePixelBytes(FaceSize::Small);  // 5120
inline constexpr int kTinyPixelBytes = FacePixelBytes(FaceSize::Tiny);    // 1280

// The letter that batch file names carry for each size ("000L.bmp").
inline constexpr std::array<char, kFaceSizeCount> kSizeLetters = {'L', 'S', 'T'};
inline constexpr char SizeLetter(FaceSize size) { return kSizeLetters[SizeIndex(size)]; }

// --- face archives ---------------------------------------------------------
// u32 file header (the file's total size), then records of a 16-byte opaque
// header followed by the W x H pixel bytes, back to back.
inline constexpr int kArchiveHeaderBytes = 4;
inline constexpr int kRecordHeaderBytes = 16;

inline constexpr int64_t RecordBytes(FaceSize size) { return kRecordHeaderBytes + FacePixelBytes(size); }
inline constexpr int64_t RecordPixelOffset(FaceSize size, int record) {
    return kArchiveHeaderBytes + kRecordHeaderBytes + int64_t(record) * RecordBytes(size);
}

// --- face sets and slots ----------------------------------------------------
enum class FaceSet : int { Base = 0, Expansion = 1 };

inline constexpr int kBaseFaceCount = 786;
inline constexpr int kExpansionFaceCount = 50;
inline constexpr int kSlotCount = kBaseFaceCount + kExpansionFaceCount;  // 836
// The face-point table and the labels put the expansion set after all base entries.
inline constexpr int kExpansionFirstEntry = kBaseFaceCount;
// Expansion faces are labelled from [800].
inline constexpr int kExpansionLabelFirst = 800;
inline constexpr int kLabelBytes = 6;  // "[%03d]" and its NUL

inline constexpr int SetFaceCount(FaceSet set) {
    return set == FaceSet::Base ? kBaseFaceCount : kExpansionFaceCount;
}
inline constexpr int64_t ExpectedArchiveBytes(FaceSet set, FaceSize size) {
    return kArchiveHeaderBytes + int64_t(SetFaceCount(set)) * RecordBytes(size);
}

// --- the eight files --------------------------------------------------------
enum class FaceFileId : int {
    BaseLarge = 0,
    BaseSmall = 1,
    BaseTiny = 2,
    ExpansionLarge = 3,
    ExpansionSmall = 4,
    ExpansionTiny = 5,
    BasePoints = 6,
    ExpansionPoints = 7,
};
inline constexpr int kFaceFileCount = 8;

inline constexpr std::array<std::string_view, kFaceFileCount> kFaceFileNames = {
    "G_FaceL.S9", "G_FaceS.S9", "G_FaceT.S9", "G_FacLPK.S9",
    "G_FacSPK.S9", "G_FacTPK.S9", "D_FacPnt.S9", "D_FcPtPK.S9"};

inline constexpr std::string_view FaceFileName(FaceFileId id) { return kFaceFileNames[static_cast<int>(id)]; }

inline constexpr FaceFileId ArchiveFile(FaceSet set, FaceSize size) {
    return static_cast<FaceFileId>((set == FaceSet::Base ? 0 : 3) + SizeIndex(size));
}
inline constexpr FaceFileId PointFile(FaceSet set) {
    return set == FaceSet::Base ? FaceFileId::BasePoints : FaceFileId::ExpansionPoints;
}

// --- face points ------------------------------------------------------------
// Two unsigned bytes, x then y, at offset 2k of the set's point file.
struct FacePoint {
    uint8_t x;
    uint8_t y;
    bool operator==(const FacePoint&) const = default;
};
inline constexpr int kFacePointBytes = 2;
inline constexpr int64_t FacePointOffset(int entry) { return int64_t(entry) * kFacePointBytes; }
// The mask stays inside the large image: dragging keeps a face point within
// these, and a face point from outside (a pack) is refused beyond them.
inline constexpr int kFacePointMaxX = 78;
inline constexpr int kFacePointMaxY = 57;
inline constexpr bool IsFacePointInReach(int x, int y) {
    return x >= 0 && x <= kFacePointMaxX && y >= 0 && y <= kFacePointMaxY;
}
// The nearest face point within reach.
inline constexpr FacePoint FacePointInReach(int x, int y) {
    return FacePoint{uint8_t(x < 0 ? 0 : x > kFacePointMaxX ? kFacePointMaxX : x),
                     uint8_t(y < 0 ? 0 : y > kFacePointMaxY ? kFacePointMaxY : y)};
}

// --- parts of a face ----------------------------------------------------------
// A face is its image of each size and its face point. One part is a
// FacePart; a set of parts (what a save still has to write, what a step
// changed, what two sets of faces differ in) is FaceParts, a bit a part.
enum class FacePart : uint8_t { LargeImage = 0, SmallImage = 1, TinyImage = 2, Point = 3 };
inline constexpr int kFacePartCount = 4;
inline constexpr FacePart ImagePart(FaceSize size) { return FacePart(SizeIndex(size)); }
inline constexpr bool IsImage(FacePart part) { return part != FacePart::Point; }
// The size of an image part.
inline constexpr FaceSize PartSize(FacePart part) { return IsImage(part) ? FaceSize(int(part)) : FaceSize::Large; }

using FaceParts = uint8_t;
inline constexpr FaceParts PartBit(FacePart part) { return FaceParts(1u << int(part)); }
inline constexpr FaceParts ImageBit(FaceSize size) { return PartBit(ImagePart(size)); }
inline constexpr FaceParts kPointBit = PartBit(FacePart::Point);
inline constexpr FaceParts kImageBits = FaceParts(ImageBit(FaceSize::Large) | ImageBit(FaceSize::Small) | ImageBit(FaceSize::Tiny));

// --- palette ----------------------------------------------------------------
inline constexpr int kPaletteEntries = 256;
inline constexpr int kPaletteBytes = kPaletteEntries * 4;  // blue, green, red, 0
// The entries a picture may be mapped onto: entry 0 is the game's key colour
// (shown as transparent) and 255 repeats 254.
inline constexpr int kFirstPictureEntry = 1;
inline constexpr int kLastPictureEntry = 254;
// The index of every pixel of an image that could not be read (and of the
// editor's working images before any face is shown).
inline constexpr uint8_t kNeutralIndex = 127;

}  // namespace morvex
