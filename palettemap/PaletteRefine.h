// The refinement after error diffusion: single pixels move to another
// entry near their colour wherever that lowers the error the eye sees at
// the distance a face is looked at.
#pragma once

#include <cstdint>
#include <vector>

#include "palettemap/PaletteChoice.h"

namespace morvex::detail {

// Each pixel's candidates (the cell of its reference colour) and frame
// (at that colour).
struct PixelChoices {
    std::vector<const ChoiceTables::Cell*> cells;
    std::vector<const PerceptualFrame*> frames;
};

class FixedPixels;

// rgbx: the picture, what the face is to look like (red, green, blue and a
// byte not read, a pixel; in linear light to the refinement, which weighs
// what the gamut takes from a colour against what a mixture can give back);
// a fixed pixel is to look like its entry: it has no error to make up.
// out: the diffused face, refined in place; fixed pixels are never moved.
// strength 0-1: how far the neighbours of a pixel make up its error.
void Refine(const ChoiceTables& choice, const uint8_t* rgbx, const PixelChoices& pixels, const FixedPixels& fixed,
            int width, int height, float strength, uint8_t* out);

}  // namespace morvex::detail
