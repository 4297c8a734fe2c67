// What diffusion and its refinement choose among: the palette in linear
// light, the few entries near any colour, and how much a step of linear
// red, green and blue counts to the eye at a colour.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "palettemap/ColourSpace.h"
#include "palettemap/FloatCiede2000.h"
#include "palettemap/FloatVector.h"
#include "palettemap/MappingTables.h"

namespace morvex::detail {

// CIEDE2000 near a colour as a quadratic form on CIELAB steps: the step's lightness times lightness, and its a,
// b times ab gives two parts, the squared length of the three the squared
// difference. It keeps CIEDE2000's weights of lightness, chroma and hue,
// the stretch of a near grey and the rotation of blues.
struct LabMetric {
    float lightness = 1;
    float ab[2][2] = {{1, 0}, {0, 1}};
};

// The metric of CIEDE2000 at a colour.
LabMetric MetricAt(const LabColour& colour);

// How the eye counts a step of linear red, green, blue at a colour: the
// step's three parts (lightness and two of colour) by the metric there.
struct PerceptualFrame {
    Float4 lightness, redGreen, yellowBlue;
};

// The square of a step's length as the eye sees it at the frame's colour.
inline float FrameLengthSquared(const PerceptualFrame& f, Float4 step) {
    const float l = Dot3(f.lightness, step), a = Dot3(f.redGreen, step), b = Dot3(f.yellowBlue, step);
    return l * l + a * a + b * b;
}
inline float FrameLength(const PerceptualFrame& f, Float4 step) { return std::sqrt(FrameLengthSquared(f, step)); }

class ChoiceTables {
public:
    static constexpr int kCandidates = 8;
    // The entries nearest to a cell of colours by CIEDE2000, nearest first
    // (the last repeated when the palette has fewer), with their linear
    // colours, their CIELAB lightness, a, b and chroma and their CIEDE2000
    // from the cell's centre (reach; the first's is how far the centre is
    // from the palette); the centre, linear, and the frame there.
    // The refinement reads only the first of them, the linear colours and
    // the indices, which fit in two cache lines.
    struct Cell {
        std::array<float, kCandidates> r, g, b;
        std::array<uint8_t, kCandidates> index;
        std::array<float, kCandidates> L, A, B, C;
        std::array<float, kCandidates> reach;
        Float4 centre;
        PerceptualFrame centreFrame;
    };

    explicit ChoiceTables(const MappingPalette& palette);
    ~ChoiceTables();

    // The cell of a linear colour (clamped to 0-1). Cells are filled on
    // first use by whichever thread needs them first (a few microseconds).
    size_t CellIndex(Float4 linear) const;
    const Cell& CellAt(size_t index) const;
    const Cell& CellOf(Float4 linear) const { return CellAt(CellIndex(linear)); }
    // The candidate of the cell nearest to a linear colour of it by
    // CIEDE2000.
    uint8_t Choose(const Cell& cell, Float4 linear) const;
    // Choose's choice at the middle of the step of a grid of every other
    // 8-bit sRGB level that holds a linear colour, kept once made. Where
    // the two differ, two entries are about as near to the colour: within
    // what a level or two of sRGB makes (up to 2 units of CIEDE2000 at a
    // near grey, where it counts a step of a and b most); the error the
    // diffusion passes on is still the colour's own.
    uint8_t ChooseOnGrid(Float4 linear) const {
        const Float4 none{}, full{1, 1, 1, 1};
        return ChooseOnGridWithin(linear < none ? none : linear > full ? full : linear);
    }
    // The same for a colour each of whose channels lies within 0-1 (the
    // diffusion's target, clamped already: one clamp less on the way from
    // one pixel's error to the next pixel's choice).
    uint8_t ChooseOnGridWithin(Float4 linear) const {
        int level[3];
        LevelsWithin(linear, level);
        const int r = level[0] >> kGridShift, g = level[1] >> kGridShift, b = level[2] >> kGridShift;
        const uint8_t known = std::atomic_ref<uint8_t>(m_gridChoice[GridSlot(r, g, b)]).load(std::memory_order_relaxed);
        return known != m_unmade ? known : MakeGridChoice(r, g, b);
    }
    // Asks the processor for the grid step of a linear colour that a
    // choice soon after will likely read (nothing else changes).
    void PrefetchGrid(Float4 linear) const {
        int level[3];
        Levels(linear, level);
        __builtin_prefetch(&m_gridChoice[GridSlot(level[0] >> kGridShift, level[1] >> kGridShift, level[2] >> kGridShift)]);
    }
    const Cell& CellOf(uint8_t r, uint8_t g, uint8_t b) const {
        constexpr int shift = 8 - kCellBits;
        return CellAt((size_t(r >> shift) << (2 * kCellBits)) | (size_t(g >> shift) << kCellBits) | size_t(b >> shift));
    }
    // The frame at an 8-bit sRGB colour, at a linear one and at an entry.
    const PerceptualFrame& FrameAt(uint8_t r, uint8_t g, uint8_t b) const {
        return m_frames[FrameCell(r, g, b)];
    }
    const PerceptualFrame& FrameAt(Float4 linear) const;
    const PerceptualFrame& EntryFrame(uint8_t index) const { return m_entryFrames[index]; }
    const Float4& Linear(uint8_t index) const { return m_linear[index]; }
    // The palette's usual spacing: the median CIEDE2000 of an entry to its
    // nearest other entry.
    float Spacing() const { return m_spacing; }

    // How many 8-bit levels of each channel a cell spans.
    static constexpr int kCellLevels = 8;

    static size_t FrameCell(uint8_t r, uint8_t g, uint8_t b) {
        return (size_t(r >> kFrameShift) << (2 * kFrameBits)) | (size_t(g >> kFrameShift) << kFrameBits) |
               size_t(b >> kFrameShift);
    }

private:
    static constexpr int kCellBits = 5;
    static_assert(kCellLevels == 1 << (8 - kCellBits));
    // Linear light to 8-bit sRGB levels, in steps fine enough for the
    // cells and frames (a twelfth of a level near black).
    static constexpr int kLevelSteps = 1 << 12;
    std::array<uint8_t, kLevelSteps + 1> m_levels{};
    // Each lane's level (clamped to 0-1) into the first three ints.
    void Levels(Float4 linear, int* out) const {
        const Float4 none{}, full{1, 1, 1, 1};
        LevelsWithin(linear < none ? none : linear > full ? full : linear, out);
    }
    void LevelsWithin(Float4 linear, int* out) const {
        const Float4 c = linear * float(kLevelSteps) + 0.5f;
        // All four lanes truncated at once (within 0.5 to kLevelSteps + 0.5).
        using Int4 = int32_t __attribute__((vector_size(16)));
        const Int4 steps = __builtin_convertvector(c, Int4);
        for (int k = 0; k < 3; ++k) out[k] = m_levels[size_t(steps[k])];
    }
    // Makes and keeps the choice of a grid step not made yet.
    uint8_t MakeGridChoice(int r, int g, int b) const;
    // The frames are kept for cells of 8 levels a channel, as the
    // candidates are (the refinement takes both at the pixel's colour moved
    // by up to half a cell): with cells of 16, where a smooth gradient
    // crossed into the next cell the refinement's measure of its error
    // changed at once, a band across the face.
    static constexpr int kFrameBits = 5;
    static constexpr int kFrameShift = 8 - kFrameBits;
    static_assert(kFrameBits == kCellBits);

    void Fill(size_t cell) const;

    static constexpr int kGridBits = 7;
    static constexpr int kGridShift = 8 - kGridBits;
    std::array<float, 1 << kGridBits> m_gridLinear{};  // each grid step's middle, linear
    // Each grid step's choice, or m_unmade where it is not made yet, set by
    // whichever thread needs it first: a byte a step, so that the colours a
    // picture reaches stay in the processor's nearer caches. m_unmade is an
    // entry that is never chosen (where every entry may be, the last, whose
    // steps are then decided afresh each time). Zeroed pages from the system
    // where it is 0: only the colours pictures reach take memory.
    struct FreeMemory {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t[], FreeMemory> m_gridChoice;
    uint8_t m_unmade = 0;
    // The grid's steps in blocks of 4 x 4 x 4, one cache line each: the
    // targets of neighbouring pixels differ by their errors, a few levels
    // each way, and mostly meet in one block.
    static size_t GridSlot(int r, int g, int b) {
        constexpr int kBlockBits = kGridBits - 2;
        const size_t block = (size_t(r >> 2) << (2 * kBlockBits)) | (size_t(g >> 2) << kBlockBits) | size_t(b >> 2);
        return block << 6 | size_t(r & 3) << 4 | size_t(g & 3) << 2 | size_t(b & 3);
    }

    std::array<Float4, 256> m_linear{};
    std::vector<uint8_t> m_choosable;
    std::vector<LabColour> m_lab;  // CIELAB of each choosable entry
    std::vector<double> m_chroma;  // and its chroma
    std::vector<PerceptualFrame> m_frames;
    std::array<PerceptualFrame, 256> m_entryFrames{};
    float m_spacing = 0;
    std::unique_ptr<Cell[]> m_cells;
    std::unique_ptr<std::atomic<uint8_t>[]> m_cellState;
};

}  // namespace morvex::detail
