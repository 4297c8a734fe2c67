// Picture files of any kind Qt's image readers know, decoded into 8-bit
// RGBA for the mapping, and face images written as indexed PNG files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "facedata/BitmapHeader.h"
#include "palettemap/PictureMapping.h"

namespace morvex::picture {

// Pictures larger than this are refused before any pixel is allocated.
inline constexpr int kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = int64_t(256) << 20;

enum class Problem {
    None,
    CannotRead,  // the file is missing, vanished or cannot be opened or read
    NotPicture,  // no reader knows the file's content
    Empty,       // a picture of no pixels
    TooLarge,    // over kMaxSide a side or kMaxPixels in all
    Broken,      // the reader failed on the content (truncated, corrupt)
};

// What exactly failed, where more is known than the problem: for the
// editor, which words it in the language in use (detail has it in English).
enum class Cause {
    None,
    CannotOpen,         // CannotRead: the file cannot be opened
    NoSize,             // CannotRead: the file's size cannot be taken
    ShortRead,          // CannotRead: the file could not be read in full
    FileTooLarge,       // TooLarge: the file is over 1 GB
    OutOfMemory,        // TooLarge: no memory for the decoded pixels
    EndsInsidePixels,   // Broken: a bitmap that ends inside its pixels
    EndsBeforeTrailer,  // Broken: a GIF that ends before its trailer
    ReaderMessage,      // Broken: detail holds the image reader's own words (Qt's, in the language in use)
    ReaderWarning,      // Broken: detail holds the image library's warning (in English)
};

struct DecodeFailure {
    Problem problem = Problem::None;
    Cause cause = Cause::None;
    int width = 0;       // the size found, when known
    int height = 0;
    std::string format;  // e.g. "png", when known
    std::string detail;  // in English, or the reader's own words, when there are any
    // The headers of the bitmap the bytes begin with, when they do.
    std::optional<BitmapHeaderInfo> bitmap;
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    RgbaPicture View() const { return RgbaPicture{width, height, rgba.data()}; }
};

// Reads a whole file (at most 1 GB); false with the reason in *failure.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>* bytes, DecodeFailure* failure);

// Decodes the file at path (a path string of the file layer). False with
// the reason in *failure; *out is then left as it was.
bool DecodePicture(const std::string& path, DecodedPicture* out, DecodeFailure* failure);
// The same for the bytes of a file already read.
bool DecodePictureBytes(const std::vector<uint8_t>& bytes, DecodedPicture* out, DecodeFailure* failure);

// One line in English: "not a picture Qt can read", "truncated or corrupt
// png picture (...)", ...
std::string DescribeFailure(const DecodeFailure& failure);

// Writes an image of palette indices as an 8-bit indexed PNG with the
// palette's 256 colours. False when the file could not be written in full
// (nothing is then left under the name).
bool WriteIndexedPng(const std::string& path, const uint8_t* image, const uint8_t* palette, int width, int height);

}  // namespace morvex::picture
