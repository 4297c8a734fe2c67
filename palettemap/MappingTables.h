// What the mapper's parts share: the palette they are built for, the nearest
// entry by CIEDE2000 and the error diffusion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "palettemap/ColourSpace.h"
#include "palettemap/PictureMapping.h"

namespace morvex::detail {

class FixedPixels;

struct MappingPalette {
    std::vector<RgbColour> colours;  // every entry, up to 256
    // The entries that may be chosen, lowest first: usable, and no repeat of
    // an earlier usable colour.
    std::vector<uint8_t> choosable;
};

std::shared_ptr<NearestTables> MakeNearestTables(const MappingPalette& palette);
uint8_t NearestEntry(NearestTables& tables, uint8_t r, uint8_t g, uint8_t b);
// The nearest entries of count colours (red, green, blue a pixel).
void NearestEntries(NearestTables& tables, const uint8_t* rgb, size_t count, uint8_t* out);

std::shared_ptr<DiffusionTables> MakeDiffusionTables(const MappingPalette& palette);
// Maps a fitted picture (red, green, blue and a byte that is not read, a
// pixel) onto the palette by error diffusion of a strength above 0 (to 1),
// with the refinement after it or without. The fixed pixels take their
// entries and are left out of both.
void DiffuseOntoPalette(const DiffusionTables& tables, const uint8_t* rgbx, int width, int height, float strength,
                        bool refine, const FixedPixels& fixed, uint8_t* out);

}  // namespace morvex::detail
