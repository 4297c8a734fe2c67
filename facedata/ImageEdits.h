// Edits on image buffers (one palette index a pixel, top row first).
#pragma once

#include <cstdint>

namespace morvex {

// Mirrors left to right: column j swaps with column width - 1 - j.
void FlipHorizontal(uint8_t* image, int width, int height);
// Mirrors top to bottom: row i swaps with row height - 1 - i.
void FlipVertical(uint8_t* image, int width, int height);
// Tiny pixel (r, c) = small pixel (2r, 2c); the small image is unchanged.
void MakeTinyFromSmall(const uint8_t* small, uint8_t* tiny);

}  // namespace morvex
