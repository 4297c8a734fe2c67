// 256-colour bitmap files: written top-down with the built-in palette; read
// when uncompressed, 8 bits a pixel and exactly the expected size.
#include "facedata/Bitmap.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "facedata/ImageEdits.h"
#include "platform/OsFile.h"

namespace morvex {
namespace {

constexpr uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr uint16_t kBitsPerPixel = 8;
constexpr uint32_t kUncompressed = 0;
// The resolution fields as face bitmaps carry them: 0 across, 72 down.
constexpr int32_t kXPelsPerMeter = 0;
constexpr int32_t kYPelsPerMeter = 72;

// Offsets within the file header and the info header.
constexpr int kOffType = 0;
constexpr int kOffFileSize = 2;
constexpr int kOffPixelOffset = 10;
constexpr int kOffInfoSize = 0;
constexpr int kOffWidth = 4;
constexpr int kOffHeight = 8;
constexpr int kOffPlanes = 12;
constexpr int kOffBitCount = 14;
constexpr int kOffCompression = 16;
constexpr int kOffXPels = 24;
constexpr int kOffYPels = 28;
constexpr int kOffColoursUsed = 32;

// Stores the low byte first whatever the host's byte order, so kBitmapType 0x4D42 lands as 0x42,
// 0x4D. Going byte by byte also avoids unaligned access: the file header has 32-bit fields at
// offsets 2 and 10.
void Put16(uint8_t* at, uint16_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
    for (int b = 0; b < 4; ++b) at[b] = uint8_t(v >> (8 * b));
}
uint16_t Get16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }
uint32_t Get32(const uint8_t* at) {
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

}  // namespace

// The buffer starts all zero, which is what header fields not set here keep, and the pixels until
// the caller fills them. A 64 x 80 image takes 1078 + 5120 = 6198 bytes. The palette is copied, so
// it need not outlive the call.
BitmapFileBuffer::BitmapFileBuffer(const uint8_t* palette, int width, int height)
    : m_bytes(size_t(BitmapFileBytes(width, height)), 0) {
    uint8_t* file = m_bytes.data();
    Put16(file + kOffType, kBitmapType);
    Put32(file + kOffFileSize, uint32_t(m_bytes.size()));
    Put32(file + kOffPixelOffset, uint32_t(kBitmapPixelOffset));

    uint8_t* info = file + kBitmapFileHeaderBytes;
    Put32(info + kOffInfoSize, uint32_t(kBitmapInfoHeaderBytes));
    Put32(info + kOffWidth, uint32_t(width));
    Put32(info + kOffHeight, uint32_t(-height));  // negative: top row first
    Put16(info + kOffPlanes, 1);
    Put16(info + kOffBitCount, kBitsPerPixel);
    Put32(info + kOffCompression, kUncompressed);
    Put32(info + kOffXPels, uint32_t(kXPelsPerMeter));
    Put32(info + kOffYPels, uint32_t(kYPelsPerMeter));
    Put32(info + kOffColoursUsed, uint32_t(kPaletteEntries));
    std::memcpy(info + kBitmapInfoHeaderBytes, palette, kPaletteBytes);
}

// Leaves the buffer as it is, so the next image needs only new pixels before another call.
WriteResult BitmapFileBuffer::WriteTo(const std::filesystem::path& path) const {
    return WriteWholeFile(path, m_bytes.data(), m_bytes.size(), OpenMode::CreateWrite);
}

bool WriteBitmapFile(const std::filesystem::path& path, const uint8_t* image, const uint8_t* palette, int width, int height) {
    BitmapFileBuffer file(palette, width, height);
    std::memcpy(file.Pixels(), image, size_t(width) * size_t(height));
    return Written(file.WriteTo(path));
}

namespace {
// Meant for a file object whose Open has just failed. The open failure alone does not tell a
// folder from a pipe or device, so the path is looked at again for that.
BitmapProblem OpenProblem(const OsFile& file, const std::filesystem::path& path) {
    switch (file.LastFailure()) {
        case OpenFailure::Missing: return BitmapProblem::Missing;
        case OpenFailure::NotAFile: return IsDirectory(path) ? BitmapProblem::Folder : BitmapProblem::NotAFile;
        default: return BitmapProblem::Unreadable;
    }
}
}  // namespace

const uint8_t* ReadBitmapPixels(const std::filesystem::path& path, int width, int height, std::vector<uint8_t>* buffer,
                                BitmapProblem* problem) {
    BitmapProblem ignored;
    BitmapProblem& why = problem ? *problem : ignored;
    // Set up front, so a plain return of null below reports it; an open failure, a negative read
    // count or success replaces it.
    why = BitmapProblem::NotBitmap;
    OsFile in;
    if (!in.Open(path, OpenMode::ReadShared)) {
        why = OpenProblem(in, path);
        return nullptr;
    }

    const size_t pixelBytes = size_t(width) * size_t(height);
    // A file as WriteBitmapFile makes it arrives in this one read.
    const size_t wholeFile = size_t(kBitmapPixelOffset) + pixelBytes;
    // The buffer never shrinks here, so after a larger image its size says nothing about this
    // file. The checks below go by got, the bytes actually read.
    if (buffer->size() < wholeFile) buffer->resize(wholeFile);
    const int64_t got = in.ReadAt(0, buffer->data(), wholeFile);
    if (got < 0) why = BitmapProblem::Unreadable;
    if (got < kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes) return nullptr;

    const uint8_t* file = buffer->data();
    if (Get16(file + kOffType) != kBitmapType) return nullptr;
    const uint8_t* info = file + kBitmapFileHeaderBytes;
    const int32_t fileWidth = int32_t(Get32(info + kOffWidth));
    const int32_t fileHeight = int32_t(Get32(info + kOffHeight));
    if (Get16(info + kOffBitCount) != kBitsPerPixel) return nullptr;
    if (Get32(info + kOffCompression) != kUncompressed) return nullptr;
    if (fileWidth != width) return nullptr;
    // Widened to 64 bits first, because the magnitude of the lowest 32-bit height, -2147483648,
    // does not fit in 32 bits.
    if (std::llabs(int64_t(fileHeight)) != height) return nullptr;

    // Later info headers are longer; the pixels are wherever bfOffBits says.
    const int64_t pixelOffset = Get32(file + kOffPixelOffset);
    uint8_t* pixels = nullptr;
    // For a 64 x 80 image with its pixels at 1078 the sum is 6198, all within the first read. A
    // longer info header that moves them to 1162 makes it 6282, and the pixels need a second read.
    if (pixelOffset + int64_t(pixelBytes) <= got) {
        pixels = buffer->data() + pixelOffset;
    } else {
        // A file that ends inside its pixel data is refused: half a picture
        // would be stored over the old one without anyone noticing.
        if (buffer->size() < wholeFile + pixelBytes) buffer->resize(wholeFile + pixelBytes);
        // Taken after the resize, which may move the storage. The pointers file and info may
        // dangle from here on; the offset and height were copied out before.
        pixels = buffer->data() + wholeFile;
        if (in.ReadAt(pixelOffset, pixels, pixelBytes) != int64_t(pixelBytes)) return nullptr;
    }
    if (fileHeight > 0) FlipVertical(pixels, width, height);  // bottom-up file
    why = BitmapProblem::None;
    // Points into *buffer, so it holds only until the caller reuses, resizes or destroys that
    // vector.
    return pixels;
}

bool ReadBitmapFile(const std::filesystem::path& path, uint8_t* image, int width, int height) {
    std::vector<uint8_t> buffer;
    const uint8_t* pixels = ReadBitmapPixels(path, width, height, &buffer);
    if (pixels == nullptr) return false;
    std::memcpy(image, pixels, size_t(width) * size_t(height));
    return true;
}

// Builds the 256 colours once, then looks each pixel up; a one-byte index cannot run past the
// table. Palette bytes 0x10, 0x20, 0x30 give 0xFF302010, with the entry's fourth byte ignored.
void ImageToRgb32(const uint8_t* image, const uint8_t* palette, int width, int height, uint32_t* out) {
    uint32_t colours[kPaletteEntries];
    for (int i = 0; i < kPaletteEntries; ++i) {
        const uint8_t* entry = palette + i * 4;  // blue, green, red, 0
        colours[i] = 0xFF000000u | (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) | entry[0];
    }
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) out[i] = colours[image[i]];
}

}  // namespace morvex
