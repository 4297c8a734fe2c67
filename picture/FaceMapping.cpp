#include "picture/FaceMapping.h"

#include <array>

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

void KeepHeldEntries(const uint8_t* held, uint8_t* image, size_t pixelCount) {
    // Each entry's colour by the lowest entry of that colour: two entries
    // show one colour where they have one lowest. Made once; the import
    // runs this for every face on one thread, after the mapping.
    static const std::array<uint8_t, 256> lowest = [] {
        const std::vector<RgbColour>& colours = GamePaletteMapper().Colours();
        std::array<uint8_t, 256> table{};
        for (size_t i = 0; i < table.size(); ++i) {
            table[i] = uint8_t(i);
            for (size_t j = 0; j < i && j < colours.size() && i < colours.size(); ++j)
                if (colours[j] == colours[i]) {
                    table[i] = uint8_t(j);
                    break;
                }
        }
        return table;
    }();
    for (size_t i = 0; i < pixelCount; ++i)
        if (lowest[image[i]] == lowest[held[i]]) image[i] = held[i];
}

}  // namespace morvex
