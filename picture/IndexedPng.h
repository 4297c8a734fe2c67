// Face images as 8-bit indexed PNG data in memory: written with a palette's
// 256 colours, and read back only when the PNG's indices mean the same
// colours as the palette's, so its pixels are the image's bytes unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex::picture {

// Encodes an image of palette indices as an indexed PNG with the palette's
// 256 colours (blue, green, red, 0 per entry). False when Qt cannot encode it.
bool EncodeIndexedPng(const uint8_t* image, const uint8_t* palette, int width, int height,
                      std::vector<uint8_t>* png);

enum class IndexedPngProblem {
    None,
    NotPng,        // no PNG reader takes the data
    WrongSize,     // not width x height
    NotIndexed,    // not an 8-bit indexed PNG (true colour, grey, 1-bit, ...)
    OtherPalette,  // a colour (or its transparency) differs from the palette's entry of that index
    Broken,        // the PNG reader failed on the content
};

struct IndexedPngFailure {
    IndexedPngProblem problem = IndexedPngProblem::None;
    int width = 0;  // WrongSize: the size found, and the size asked for
    int height = 0;
    int expectedWidth = 0;
    int expectedHeight = 0;
    int index = -1;       // OtherPalette: the first index that differs (or is used but not listed)
    std::string detail;   // the reader's own words, when it gave any
};

// Reads PNG data of exactly width x height whose colour table lists (at
// most 256) colours each equal to the palette's entry of the same index, and
// whose pixels use only listed entries; *image gets the indices, top row
// first. False with the reason in *failure; *image is then left as it was.
bool DecodeIndexedPng(const uint8_t* data, size_t size, const uint8_t* palette, int width, int height,
                      std::vector<uint8_t>* image, IndexedPngFailure* failure);

// One line in English: "not a PNG", "a PNG of 64x80, not 240x240", ...
std::string DescribeIndexedPngFailure(const IndexedPngFailure& failure);

}  // namespace morvex::picture
