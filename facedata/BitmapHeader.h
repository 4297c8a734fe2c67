// The headers of a bitmap file read from its bytes: what the open command
// and the fitted import need to tell a face bitmap that goes in as it is
// from any other picture, and to say what is wrong with one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex {

struct BitmapHeaderInfo {
    int width = 0;
    int height = 0;          // always positive
    bool bottomUp = false;
    int bitCount = 0;
    uint32_t compression = 0;  // 0 uncompressed, 1 RLE8, 2 RLE4, 3 bit fields, ...
    int64_t pixelOffset = 0;
};

// False when the bytes do not start with the two headers of a bitmap file.
bool ParseBitmapHeader(const uint8_t* bytes, size_t size, BitmapHeaderInfo* info);

// Copies the pixels of an uncompressed 8-bit bitmap of exactly width x
// height into image, top row first, with the checks ReadBitmapFile makes
// (a file that ends inside its pixels is refused). Image is untouched on false.
bool BitmapBytesToImage(const uint8_t* bytes, size_t size, int width, int height, uint8_t* image);

// The colour table of a bitmap of 8 bits a pixel or fewer: blue, green,
// red and a byte that is not read for each entry listed (as many as the
// header says, all of them when it says 0), as far as the file holds them
// before its pixels. Empty when there is none (or no such bitmap).
std::vector<uint8_t> BitmapColourTable(const uint8_t* bytes, size_t size);

// "RLE8", "RLE4", "bit fields", ... for a bitmap's compression field.
std::string CompressionName(uint32_t compression);

}  // namespace morvex
