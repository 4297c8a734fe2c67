// The colours a palette's mixtures can make: in linear light the mean of
// any mixture of entries lies in the convex hull of the entries, and only
// there. A colour beyond it (a deep blue sky for a palette of skin and
// earth colours) cannot be made by any mixture: error diffusion that
// chases it piles up error it can never pay back, and the entry that
// error points at is chosen pixel after pixel, a flat patch with hard
// edges. So the diffusion works towards the colour moved into the hull
// first: towards the grey of its own luminance (its lightness and about
// its hue kept, its chroma lessened) until it is inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "palettemap/FloatVector.h"

namespace morvex::detail {

class PaletteGamut {
public:
    // entries: the linear colours that may be chosen (red, green, blue, 0).
    explicit PaletteGamut(const std::vector<Float4>& entries);

    // The linear colour of an 8-bit sRGB colour, moved into the hull:
    // colours inside are their own.
    Float4 Reachable(const uint8_t* rgb, Float4 linear) const {
        const size_t cell = CellOf(rgb);
        if (m_sides.empty() || m_cellStart[cell] == m_cellStart[cell + 1]) return linear;
        return Moved(cell, linear);
    }
    // Whether Reachable may move the colour at all: where not, it is the
    // colour itself, found from its cell alone.
    bool MayMove(const uint8_t* rgb) const {
        const size_t cell = CellOf(rgb);
        return !m_sides.empty() && m_cellStart[cell] != m_cellStart[cell + 1];
    }
    // Whether the palette's entries span a solid (four of them not in one
    // plane); otherwise every colour is taken as it is.
    bool IsSolid() const { return !m_sides.empty(); }

private:
    // Cells of the sRGB cube, 8 levels a side.
    static constexpr int kShift = 3;
    static constexpr int kCells = 256 >> kShift;
    Float4 Moved(size_t cell, Float4 linear) const;
    static size_t CellOf(const uint8_t* rgb) {
        return (size_t(rgb[0] >> kShift) * kCells + size_t(rgb[1] >> kShift)) * kCells + size_t(rgb[2] >> kShift);
    }

    // The hull's sides: normal (outwards, unit length) and, in the last
    // lane, the offset of the plane normal . x = offset.
    std::vector<Float4> m_sides;
    // For each cell, the sides some colour of it lies beyond (none for a
    // cell inside): a colour beyond the hull leaves it through one of those.
    // Four sides at a time, the normals' red, green and blue parts and the
    // offsets each a vector (a group short of four filled with sides no
    // colour lies beyond).
    struct SideGroup {
        Float4 x, y, z, offset;
    };
    std::vector<uint32_t> m_cellStart;  // one past the last cell too
    std::vector<SideGroup> m_cellSides;
    // The greys inside the hull, by luminance; none when lowest > highest.
    float m_lowestGrey = 0, m_highestGrey = 0;
    Float4 m_middle{};  // the entries' mean, for a hull that holds no grey
};

}  // namespace morvex::detail
