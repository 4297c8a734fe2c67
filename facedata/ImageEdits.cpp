// Mirroring and the tiny image derived from the small one, on plain buffers.
#include "facedata/ImageEdits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {

// Reverses each row in place, so no second buffer is needed; with an odd width the middle column
// stays put.
void FlipHorizontal(uint8_t* image, int width, int height) {
    for (int row = 0; row < height; ++row) {
        uint8_t* line = image + size_t(row) * size_t(width);
        std::reverse(line, line + width);
    }
}

// Swaps rows from the outside inwards through one spare row. With height 5, rows 0 and 4 swap,
// then 1 and 3, and row 2 stays; a height of 0 or 1 changes nothing.
void FlipVertical(uint8_t* image, int width, int height) {
    std::vector<uint8_t> spare(static_cast<size_t>(width));
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = image + size_t(top) * size_t(width);
        uint8_t* b = image + size_t(bottom) * size_t(width);
        std::memcpy(spare.data(), a, size_t(width));
        std::memcpy(a, b, size_t(width));
        std::memcpy(b, spare.data(), size_t(width));
    }
}

void MakeTinyFromSmall(const uint8_t* small, uint8_t* tiny) {
    constexpr int smallWidth = FaceWidth(FaceSize::Small);
    constexpr int tinyWidth = FaceWidth(FaceSize::Tiny);
    // Integer division: the samples span the whole small image only if its sides are exact
    // multiples of the tiny one's. With steps of 2, tiny pixel (3, 5) takes small row 6, column
    // 10.
    constexpr int stepX = smallWidth / tinyWidth;
    constexpr int stepY = FaceHeight(FaceSize::Small) / FaceHeight(FaceSize::Tiny);
    // The top-left pixel of each block; nothing is averaged.
    for (int r = 0; r < FaceHeight(FaceSize::Tiny); ++r)
        for (int c = 0; c < tinyWidth; ++c) tiny[r * tinyWidth + c] = small[(r * stepY) * smallWidth + c * stepX];
}

}  // namespace morvex
