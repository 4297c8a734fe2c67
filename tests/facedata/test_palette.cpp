/*
 * Pins the built-in palette, four bytes per entry: sampled entries are compared as packed colours,
 * then every entry is checked for its form.
 */
#include <gtest/gtest.h>

#include <array>

#include "facedata/Bitmap.h"

namespace morvex {
namespace {

uint32_t Rgb(int entry) {
    const uint8_t* e = BuiltInPalette() + entry * 4;
    return (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
}

TEST(Palette, KnownEntriesInBlueGreenRedOrder) {
    struct Case { int entry; uint32_t rgb; };
    // Entries 254 and 255 hold the same colour, so a colour alone does not identify an entry.
    for (Case c : {Case{0, 0x00F800}, Case{1, 0x000000}, Case{3, 0x180808}, Case{97, 0xA83820},
                   Case{143, 0x1098C8}, Case{254, 0xF8F8F8}, Case{255, 0xF8F8F8}})
        EXPECT_EQ(Rgb(c.entry), c.rgb) << "entry " << c.entry;
    // 0x1098C8 stored as C8 98 10 00.
    const uint8_t* e = BuiltInPalette() + 143 * 4;
    EXPECT_EQ((std::array<uint8_t, 4>{e[0], e[1], e[2], e[3]}), (std::array<uint8_t, 4>{0xC8, 0x98, 0x10, 0}));
}

TEST(Palette, EveryChannelAMultipleOfEightAndFourthByteZero) {
    const uint8_t* p = BuiltInPalette();
    for (int i = 0; i < kPaletteEntries; ++i) {
        // The low three bits are clear, so a channel reaches 0xF8 at most.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p[i * 4 + c] % 8, 0) << "entry " << i;
        EXPECT_EQ(p[i * 4 + 3], 0) << "entry " << i;
    }
}

}  // namespace
}  // namespace morvex
