// The built-in palette and 256-colour bitmap files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex {

// The 1024-byte palette (blue, green, red, 0 per entry) built into Morvex.
const uint8_t* BuiltInPalette();

// Size of the bitmap file WriteBitmapFile makes for a width x height image.
inline constexpr int kBitmapFileHeaderBytes = 14;
inline constexpr int kBitmapInfoHeaderBytes = 40;
inline constexpr int kBitmapPixelOffset = kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes + kPaletteBytes;  // 1078
inline constexpr int64_t BitmapFileBytes(int width, int height) { return kBitmapPixelOffset + int64_t(width) * height; }

// A bitmap file as WriteBitmapFile makes it, headers and colour table filled
// once; the pixels go straight into it, so a batch writes each file in one
// piece without building it anew.
class BitmapFileBuffer {
public:
    BitmapFileBuffer(const uint8_t* palette, int width, int height);
    uint8_t* Pixels() { return m_bytes.data() + kBitmapPixelOffset; }
    // Creates the file, or replaces one of its own (never through a link,
    // never a game file: OpenMode::CreateWrite); a file that could not be
    // written in full is removed.
    WriteResult WriteTo(const std::filesystem::path& path) const;

private:
    std::vector<uint8_t> m_bytes;
};

// Writes the image as an 8-bit top-down bitmap with the palette as colour
// table, replacing any file of that name. False when the file could not be
// created or written in full.
bool WriteBitmapFile(const std::filesystem::path& path, const uint8_t* image, const uint8_t* palette, int width, int height);

// Reads an uncompressed 8-bit bitmap of exactly width x height into image
// (top row first). Any refusal leaves image untouched, including a file
// whose pixel data ends early.
bool ReadBitmapFile(const std::filesystem::path& path, uint8_t* image, int width, int height);

// Why a bitmap file was refused.
enum class BitmapProblem {
    None,
    Missing,     // no such file
    NotBitmap,   // not an uncompressed 256-colour bitmap of the size (or cut short)
    Folder,      // a folder has the name
    NotAFile,    // a pipe, device or socket has the name
    Unreadable,  // cannot be opened or read (permission, a link loop, ...)
};

// ReadBitmapFile without the copy: checks and reads the file into *buffer
// (grown as needed, so one buffer serves many calls) and returns the
// pixels, top row first, inside it; null when the file is refused, with why
// in *problem when given.
const uint8_t* ReadBitmapPixels(const std::filesystem::path& path, int width, int height, std::vector<uint8_t>* buffer,
                                BitmapProblem* problem = nullptr);

// Turns an image into 32-bit pixels 0xFFRRGGBB, top row first, for display.
void ImageToRgb32(const uint8_t* image, const uint8_t* palette, int width, int height, uint32_t* out);

}  // namespace morvex
