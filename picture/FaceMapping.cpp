/*
 * Builds the mapper for the game's palette on the first call and returns that same object ever
 * after.
 */
#include "picture/FaceMapping.h"

#include "facedata/Bitmap.h"

namespace morvex {

const PaletteMapper& GamePaletteMapper() {
    // C++ runs this initialiser once, even when threads arrive together.
    static const PaletteMapper mapper = [] {
        const uint8_t* palette = BuiltInPalette();  // blue, green, red, 0
        std::vector<RgbColour> colours(kPaletteEntries);
        for (int i = 0; i < kPaletteEntries; ++i)
            colours[size_t(i)] = RgbColour{palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]};
        return PaletteMapper(colours, kFirstPictureEntry, kLastPictureEntry);
    }();
    return mapper;
}

}  // namespace morvex
