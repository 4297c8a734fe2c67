#include "picture/FaceMapping.h"

#include "facedata/Bitmap.h"

namespace morvex {

const PaletteMapper& GamePaletteMapper() {
    static const PaletteMapper mapper = [] {
        const uint8_t* palette = BuiltInPalette();  // blue, green, red, 0
        std::vector<RgbColour> colours(kPaletteEntries);
        for (int i = 0; i < kPaletteEntries; ++i)
            colours[size_t(i)] = RgbColour{palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]};
        return PaletteMapper(colours, kFirstPictureEntry, kLastPictureEntry);
    }();
    return mapper;
}

void KeepHeldEntries(const uint8_t* held, uint8_t* image, size_t pixelCount) {
    const std::vector<RgbColour>& colours = GamePaletteMapper().Colours();
    for (size_t i = 0; i < pixelCount; ++i)
        if (image[i] != held[i] && colours[image[i]] == colours[held[i]]) image[i] = held[i];
}

}  // namespace morvex
