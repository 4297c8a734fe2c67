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

// reference: what the face is to look like, linear red, green, blue a
// pixel; out: the diffused face, refined in place; fixed pixels are never
// moved. strength 0-1: how far the neighbours of a pixel make up its error.
void Refine(const ChoiceTables& choice, const Float4* reference, const PixelChoices& pixels, const FixedPixels& fixed,
            int width, int height, float strength, uint8_t* out);

}  // namespace morvex::detail
