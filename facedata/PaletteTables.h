// What the fitting and the error diffusion share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvex::detail {

// The linear light of each 8-bit sRGB level, from 0 to 1.
const std::array<float, 256>& LinearLevels();

// Maps a fitted picture (red, green, blue and a byte that is not read, a
// pixel) onto the palette by error diffusion and the search after it.
void DiffuseOntoPalette(const uint8_t* rgbx, int width, int height, uint8_t* out);

}  // namespace morvex::detail
