// The game's palette as the 1024-byte colour table bitmaps and archives use.
#include "facedata/Bitmap.h"

#include <array>

namespace morvex {
namespace {

constexpr std::array<uint32_t, kPaletteEntries> kPaletteRgb = {
#include "facedata/GamePalette.inc"
};

std::array<uint8_t, kPaletteBytes> BuildTable() {
    std::array<uint8_t, kPaletteBytes> table{};
    for (int i = 0; i < kPaletteEntries; ++i) {
        const uint32_t rgb = kPaletteRgb[i];
        table[i * 4 + 0] = uint8_t(rgb & 0xFF);          // blue
        table[i * 4 + 1] = uint8_t((rgb >> 8) & 0xFF);   // green
        table[i * 4 + 2] = uint8_t((rgb >> 16) & 0xFF);  // red
        table[i * 4 + 3] = 0;
    }
    return table;
}

}  // namespace

const uint8_t* BuiltInPalette() {
    static const std::array<uint8_t, kPaletteBytes> table = BuildTable();
    return table.data();
}

}  // namespace morvex
