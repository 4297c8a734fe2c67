// Pixels a mapping leaves as they are. A pixel whose colour is an entry's
// keeps that entry, whatever the diffusion or its refinement would choose,
// and no error is carried into it: a face touched up in another program and
// saved in true colour changes only where it was touched, and a whole face
// comes back as it was. The diffusion and the refinement take the set as an
// input and skip its pixels; nothing else of them depends on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "palettemap/ColourSpace.h"

namespace morvex::detail {

// Which entries a pixel may keep, and how near its colour must be.
struct KeepRule {
    // Levels each channel may differ from the entry's (at most
    // kOwnPixelTolerance).
    int tolerance = 0;
    // Any entry of the palette, or only those the mapping may choose.
    bool anyEntry = false;
};

// The palette's entries by their colours, to find the entry of a colour
// at once.
class EntryColours {
public:
    // choosable: the entries a mapping may choose, lowest first.
    EntryColours(const std::vector<RgbColour>& colours, const std::vector<uint8_t>& choosable);

    // The entry a pixel of the colour keeps by the rule: the nearest entry
    // within the tolerance (of equal ones the lowest), or -1 when none is.
    int Kept(uint8_t r, uint8_t g, uint8_t b, const KeepRule& rule) const;
    // Whether a colour may keep an entry at all (Kept is -1 where not): one
    // bit, inline, as most colours of a photograph keep none.
    bool MayKeep(uint8_t r, uint8_t g, uint8_t b) const {
        const size_t near = NearCell(r, g, b);
        return m_near[near / 64] >> (near % 64) & 1;
    }

private:
    // Finer cells of 2 levels a channel, for the bitmap of those near an entry
    // (256 KB): a cell of 4 levels holds 64 colours of which some 27 lie
    // within a tolerance of 1 of an entry, and each colour its bit let
    // through cost a look-up of its cell's entries.
    static constexpr int kNearShift = 1;
    static constexpr int kNearPerChannel = 256 >> kNearShift;
    static size_t NearCell(int r, int g, int b) {
        return (size_t(r >> kNearShift) * kNearPerChannel + size_t(g >> kNearShift)) * kNearPerChannel +
               size_t(b >> kNearShift);
    }
    // Cells of the colour cube, each listing the entries within the largest
    // tolerance of any of its colours.
    std::vector<uint32_t> m_cellStart;  // one past the last cell too
    std::vector<uint8_t> m_cellEntries;
    // A bit for each finer cell (2 levels a channel) that holds a colour
    // within the largest tolerance of an entry: most colours of a photograph
    // are no entry's, and this says so from the nearest caches.
    std::vector<uint64_t> m_near;
    // The entries of each colour of the palette, for a rule of no
    // tolerance: a scaled picture's pixels keep only an entry's very colour.
    struct Exact {
        uint32_t key = 0;  // the colour and a bit above it; 0: an empty slot
        int16_t any = -1, choosable = -1;
    };
    static constexpr int kExactBits = 9;
    static constexpr size_t kExactSlots = size_t(1) << kExactBits;
    static uint32_t Key(uint8_t r, uint8_t g, uint8_t b) {
        return uint32_t(1) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
    const Exact& ExactSlot(uint32_t key) const;
    Exact& ExactSlot(uint32_t key);
    std::array<Exact, kExactSlots> m_exact{};
    std::vector<RgbColour> m_colours;
    std::vector<bool> m_choosable;
};

// The pixels of one picture that keep an entry, and which entry each keeps.
class FixedPixels {
public:
    FixedPixels() = default;  // none
    // count pixels of pixelBytes bytes each, red, green and blue first.
    FixedPixels(const EntryColours& entries, const KeepRule& rule, const uint8_t* pixels, size_t pixelBytes,
                size_t count);

    bool Any() const { return !m_entries.empty(); }
    bool IsFixed(size_t pixel) const { return !m_entries.empty() && m_entries[pixel] >= 0; }
    uint8_t Entry(size_t pixel) const { return uint8_t(m_entries[pixel]); }
    // Sets every fixed pixel of an image of the picture's size to its entry.
    void Apply(uint8_t* image) const;
    // Fixes one more pixel of a picture of count pixels.
    void Fix(size_t pixel, uint8_t entry, size_t count);

private:
    std::vector<int16_t> m_entries;  // -1 for a free pixel; empty when none is fixed
};

}  // namespace morvex::detail
