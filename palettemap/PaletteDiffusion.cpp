// Error diffusion onto the palette in linear light, followed by the
// refinement that judges the face as the eye sees it (PaletteRefine.cpp).
// Both take a fitted picture of 4 bytes a pixel (red, green, blue, one not
// read) and write palette indices.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "palettemap/ColourSpace.h"
#include "palettemap/FixedPixels.h"
#include "palettemap/MappingTables.h"
#include "palettemap/PaletteChoice.h"
#include "palettemap/PaletteGamut.h"
#include "palettemap/PaletteRefine.h"
#include "palettemap/ScratchPool.h"

namespace morvex::detail {
namespace {

constexpr size_t kPixelBytes = 4;

// Before the first row, the rows below it are diffused in mirror order
// and only their errors kept, so that the first row starts with errors
// much like those of any other row. Diffusion takes a dozen rows or more to
// settle from a fresh start; fewer rows leave a seam along the top rows.
constexpr int kWarmRows = 16;

// The error a pixel passes on is its target's (its colour within the
// palette's gamut plus the errors passed to it) less the entry chosen, the
// part of the target beyond the range of light included, kept within this
// much linear light in each channel.
constexpr float kCarriedError = 0.25f;

// The error passed to a pixel is bounded as the eye sees it at the pixel's
// colour: up to kErrorKnee of the palette's spacings it is passed whole,
// beyond that half of the rest, and never more than twice kErrorKnee. Where
// a colour lies between entries far apart, or a sharp edge leaves a large
// error, an unbounded error would choose entries far from the colour for
// many pixels after it (colour bleeding); a bound in linear light alone
// lets far too much through in dark colours, where a little linear light
// is a large step to the eye.
constexpr float kErrorKnee = 3.0f;

// Both bounds keep an edge's error from flooding the colours beyond it.
// Within a smooth area they bind on a colour that only entries far from it
// make (a sky bluer than every entry near it, between the game's blues and
// its greys): the error its mixture needs is dropped pixel after pixel, the
// mixture is then the bounds' rather than the colour's, and where a
// gradient's colour passes an entry it flips from one mixture to another
// within a few rows, a band across the face. So the bounds are up to
// kSmoothBounds times as wide where the pixel differs from each mapped
// neighbour it takes error from by at most kSmoothLevels in every channel,
// as they are from kEdgeLevels on, and in proportion between (BoundsWidth).
// Much wider, the error a smooth colour holds spills where the palette's gap
// ends, a band of the other side.
constexpr int kSmoothLevels = 4;
constexpr int kEdgeLevels = 16;
constexpr float kSmoothBounds = 2.0f;
// Only a colour the palette makes takes the wider bounds: one the gamut
// moved onto its side has no mixture that pays back an error beyond the
// side, and wider bounds there only hold more of it, choosing the entry it
// points at pixel after pixel (flat patches in a dusk sky). The share of the
// widening falls from all of it, for a colour the gamut leaves as it is, to
// none for one it moves by kMovedReach of the palette's spacings: one rule
// on both sides of the gamut's edge, which a gradient crosses smoothly.
constexpr float kMovedReach = 0.25f;

// The largest difference of two pixels' channels, in levels.
[[gnu::always_inline]] inline int LargestStep(const uint8_t* p, const uint8_t* q) {
    return std::max({std::abs(int(p[0]) - int(q[0])), std::abs(int(p[1]) - int(q[1])), std::abs(int(p[2]) - int(q[2]))});
}

// How many times as wide both bounds are at a pixel whose largest step to
// the neighbours it takes error from is largestStep (in levels), and whose
// colour the gamut moved to source (linear) from the pixel's own p.
[[gnu::always_inline]] inline float BoundsWidth(int largestStep, Float4 source, const uint8_t* p, const PerceptualFrame& f,
                                                float spacing, const std::array<float, 256>& toLinear) {
    const float edge = float(std::clamp(largestStep, kSmoothLevels, kEdgeLevels) - kSmoothLevels) /
                       float(kEdgeLevels - kSmoothLevels);
    if (edge >= 1.0f) return 1.0f;
    const Float4 moved = source - Float4{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
    float makes = 1.0f;
    if (moved[0] != 0 || moved[1] != 0 || moved[2] != 0) {
        makes = std::max(0.0f, 1.0f - FrameLength(f, moved) / (kMovedReach * spacing));
    }
    return 1.0f + (kSmoothBounds - 1.0f) * (1.0f - edge) * makes;
}

// The refinement's candidates for a pixel, and the frame it measures the
// pixel's error in, are those of the cell of its colour moved by up to half
// a cell in each channel, by a hash of the pixel's place: with the cell of
// the colour itself, a smooth gradient would change its whole mixture of
// entries at once where it crosses into the next cell, a band across the
// face.
constexpr int kCandidateJitter = ChoiceTables::kCellLevels / 2;

uint32_t PlaceHash(int x, int y) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

// Each pixel's move of its colour (red, green, blue and a 0), made once
// for the size it was last made for: the same for every picture of a size.
struct CandidateJitter {
    std::vector<int8_t> shifts;
    int width = 0, height = 0;

    const int8_t* For(int w, int h) {
        if (width != w || height != h) {
            shifts.resize(size_t(w) * size_t(h) * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t hash = PlaceHash(x, y);
                    int8_t* shift = &shifts[(size_t(y) * size_t(w) + size_t(x)) * 4];
                    for (int c = 0; c < 3; ++c)
                        shift[c] = int8_t(int((hash >> (8 * c)) & 0xFF) % (2 * kCandidateJitter + 1) - kCandidateJitter);
                    shift[3] = 0;
                }
            width = w;
            height = h;
        }
        return shifts.data();
    }
};

// The refinement's candidates and frame of a pixel, at its colour moved by
// its shift. Inline, as the diffusion asks for every pixel's.
[[gnu::always_inline]] inline void KeepChoices(const ChoiceTables& choice, const uint8_t* rgb, const int8_t* shift,
                                               PixelChoices& kept, size_t at) {
    uint8_t moved[3];
    for (int c = 0; c < 3; ++c) moved[c] = uint8_t(std::clamp(int(rgb[c]) + shift[c], 0, 255));
    kept.cells[at] = &choice.CellOf(moved[0], moved[1], moved[2]);
    kept.frames[at] = &choice.FrameAt(moved[0], moved[1], moved[2]);
}

// Floyd-Steinberg's shares of a pixel's error (7, 3, 5 and 1 sixteenths)
// for the neighbours not yet mapped: ahead in the row, and behind, below and
// ahead in the next. Neighbours that keep their entry take none: their
// shares go to the others in proportion, and with none free the error is
// dropped. Beyond the picture's edges a share is lost, as without fixed
// pixels.
struct ErrorShares {
    float ahead, behindBelow, below, aheadBelow;
};
constexpr ErrorShares kFloydSteinberg{7.0f / 16, 3.0f / 16, 5.0f / 16, 1.0f / 16};

// The fixed pixels a byte each (1: fixed), with a margin of free pixels
// round the picture: a row above and below (the row after the last is -1)
// and a pixel each side.
class FixedMap {
public:
    FixedMap(const FixedPixels& fixed, int width, int height)
        : m_line(size_t(width) + 2), m_bytes(fixed.Any() ? m_line * (size_t(height) + 2) : 0, 0) {
        if (m_bytes.empty()) return;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_bytes[(size_t(y) + 1) * m_line + size_t(x) + 1] = fixed.IsFixed(size_t(y) * size_t(width) + size_t(x));
    }
    bool Any() const { return !m_bytes.empty(); }
    // x from -1 to width, y from -1 to height.
    uint8_t At(ptrdiff_t x, int y) const { return m_bytes[size_t(y + 1) * m_line + size_t(x + 1)]; }

private:
    size_t m_line;
    std::vector<uint8_t> m_bytes;
};

// The shares around (x, y) of the row mapped in the direction step, the
// next row to be mapped being nextY (-1 after the last).
[[gnu::always_inline]] inline ErrorShares SharesAround(const FixedMap& fixed, ptrdiff_t x, int y, ptrdiff_t step,
                                                      int nextY) {
    if (!fixed.Any()) return kFloydSteinberg;
    const uint8_t fixedAhead = fixed.At(x + step, y), fixedBehindBelow = fixed.At(x - step, nextY);
    const uint8_t fixedBelow = fixed.At(x, nextY), fixedAheadBelow = fixed.At(x + step, nextY);
    if ((fixedAhead | fixedBehindBelow | fixedBelow | fixedAheadBelow) == 0) return kFloydSteinberg;
    const float ahead = fixedAhead ? 0.0f : 7.0f, behindBelow = fixedBehindBelow ? 0.0f : 3.0f;
    const float below = fixedBelow ? 0.0f : 5.0f, aheadBelow = fixedAheadBelow ? 0.0f : 1.0f;
    const float total = ahead + behindBelow + below + aheadBelow;
    if (total == 0.0f) return ErrorShares{0, 0, 0, 0};
    return ErrorShares{ahead / total, behindBelow / total, below / total, aheadBelow / total};
}

// The error passed to a pixel, bounded (kErrorKnee) by its length in the
// frame of the pixel's colour.
Float4 BoundedError(Float4 passed, const PerceptualFrame& f, float knee) {
    const float length = FrameLength(f, passed);
    if (length <= knee) return passed;
    const float bounded = length < 3 * knee ? knee + 0.5f * (length - knee) : 2 * knee;
    return passed * (bounded / length);
}

// Serpentine Floyd-Steinberg in linear light: each pixel takes the entry
// nearest by CIEDE2000 to its colour within the palette's gamut (sources)
// plus the error its neighbours passed on (scaled by the strength, bounded
// by BoundedError; chosen for within the range of light), and passes its
// own error (within kCarriedError) on to the neighbours not yet mapped, the
// direction of the rows changing every row. A colour the palette cannot
// make is not chased: the error towards it could never be paid back,
// would grow to its bound and choose the entry it points at pixel after
// pixel, a flat patch. One rule for every colour: a rule that changed with
// the distance to the palette would change the mixture of entries abruptly
// where a gradient crosses that distance. A fixed pixel takes its entry and
// neither takes nor passes on any error.
// Built for full strength (the usual) apart: the error passed on whole,
// with no multiplication by 1 between one pixel's error and the next
// pixel's choice.
template <bool kFullStrength>
void DiffuseAt(const ChoiceTables& choice, const Float4* sources, const uint8_t* rgbx, int width, int height,
               float strength, const FixedPixels& fixed, uint8_t* out, PixelChoices* kept) {
    const ptrdiff_t line = ptrdiff_t(width) + 2;  // a pixel of margin at each end
    std::vector<Float4> above(size_t(line), Float4{}), below(size_t(line), Float4{});
    std::vector<uint8_t> dropped(static_cast<size_t>(width));
    const Float4 none{}, full{1, 1, 1, 0};
    const Float4 mostBelow = Float4{} - kCarriedError, mostAbove = Float4{} + kCarriedError;
    const int warm = std::min(kWarmRows, height - 1);
    const float spacing = choice.Spacing(), knee = kErrorKnee * spacing;
    const std::array<float, 256>& toLinear = LinearLevels();
    const FixedMap fixedMap(fixed, width, height);
    Scratch<CandidateJitter> jitterScratch;
    const int8_t* jitter = kept ? jitterScratch->For(width, height) : nullptr;
    for (int r = -warm; r < height; ++r) {
        const int y = r < 0 ? -r : r;
        const int nextY = r + 1 >= height ? -1 : std::abs(r + 1);
        const uint8_t* in = rgbx + kPixelBytes * size_t(y) * size_t(width);
        // The row mapped before, whose pixels pass their error to this one
        // (none before the first).
        const uint8_t* before = r > -warm ? rgbx + kPixelBytes * size_t(std::abs(r - 1)) * size_t(width) : nullptr;
        uint8_t* to = r < 0 ? dropped.data() : out + size_t(y) * size_t(width);
        const bool forward = (r + warm) % 2 == 0;
        const ptrdiff_t step = forward ? 1 : -1;
        ptrdiff_t x = forward ? 0 : width - 1;
        std::fill(below.begin(), below.end(), Float4{});
        Float4 carry{};
        for (int i = 0; i < width; ++i, x += step) {
            const uint8_t* p = in + kPixelBytes * size_t(x);
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            // The next pixel's grid step, from what is known of its target
            // already: the grid is too large for the processor's caches.
            if (i + 1 < width)
                choice.PrefetchGrid(sources[size_t(ptrdiff_t(at) + step)] +
                                    strength * (above[size_t(x + 1 + step)] + carry));
            const PerceptualFrame& frame = choice.FrameAt(p[0], p[1], p[2]);
            if (kept && r >= 0) {
                KeepChoices(choice, p, jitter + 4 * at, *kept, at);
            }
            if (fixed.IsFixed(at)) {
                to[x] = fixed.Entry(at);
                carry = Float4{};
                continue;
            }
            // The neighbours the error came from: behind in the row, and
            // behind, above and ahead in the row before (within the picture).
            const ptrdiff_t behindX = std::clamp<ptrdiff_t>(x - step, 0, width - 1);
            const ptrdiff_t aheadX = std::clamp<ptrdiff_t>(x + step, 0, width - 1);
            int largestStep = LargestStep(p, in + kPixelBytes * size_t(behindX));
            if (before)
                largestStep = std::max({largestStep, LargestStep(p, before + kPixelBytes * size_t(behindX)),
                                        LargestStep(p, before + kPixelBytes * size_t(x)),
                                        LargestStep(p, before + kPixelBytes * size_t(aheadX))});
            const float bounds = BoundsWidth(largestStep, sources[at], p, frame, spacing, toLinear);
            const Float4 passed = above[size_t(x + 1)] + carry;
            const Float4 wanted =
                sources[at] + BoundedError(kFullStrength ? passed : strength * passed, frame, knee * bounds);
            Float4 target = wanted < none ? none : wanted;
            target = target > full ? full : target;
            const uint8_t index = choice.ChooseOnGridWithin(target);
            to[x] = index;
            Float4 error = wanted - choice.Linear(index);
            error = error < mostBelow * bounds ? mostBelow * bounds : error;
            error = error > mostAbove * bounds ? mostAbove * bounds : error;
            const ErrorShares shares = SharesAround(fixedMap, x, y, step, nextY);
            carry = error * shares.ahead;
            below[size_t(x + 1 - step)] += error * shares.behindBelow;
            below[size_t(x + 1)] += error * shares.below;
            below[size_t(x + 1 + step)] += error * shares.aheadBelow;
        }
        above.swap(below);
    }
}

void Diffuse(const ChoiceTables& choice, const Float4* sources, const uint8_t* rgbx, int width, int height, float strength,
             const FixedPixels& fixed, uint8_t* out, PixelChoices* kept) {
    if (strength == 1.0f) return DiffuseAt<true>(choice, sources, rgbx, width, height, strength, fixed, out, kept);
    DiffuseAt<false>(choice, sources, rgbx, width, height, strength, fixed, out, kept);
}

// A pixel's red, green and blue as one number.
uint32_t ColourKey(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// A drawing's flat colour beyond the palette's gamut keeps the entry
// nearest to it, as other mappers give it: diffused towards the gamut it
// would show a pattern of the entries round the gamut's side where the
// picture has none. A photograph's smooth colours are never flat this way
// and are diffused. Flat: the pixel's whole neighbourhood of kFlatReach
// pixels each way is its colour; beyond: moved into the gamut by more than
// the palette's spacing. Returns whether any pixel is so fixed, into
// fixed (the given fixed pixels and these).
constexpr int kFlatReach = 2;

bool FixFlatsBeyondGamut(const ChoiceTables& choice, const uint8_t* rgbx, const Float4* sources, int width, int height,
                         const FixedPixels& given, FixedPixels& fixed) {
    const std::array<float, 256>& toLinear = LinearLevels();
    const size_t count = size_t(width) * size_t(height);
    const float least = choice.Spacing() * choice.Spacing();
    auto colour = [rgbx](size_t i) { return ColourKey(rgbx + kPixelBytes * i); };
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (given.IsFixed(i)) continue;
            // Flat first: in a photograph the first neighbour mostly says no.
            const uint32_t own = colour(i);
            bool flat = true;
            for (int v = std::max(0, y - kFlatReach); flat && v <= std::min(height - 1, y + kFlatReach); ++v)
                for (int u = std::max(0, x - kFlatReach); flat && u <= std::min(width - 1, x + kFlatReach); ++u)
                    flat = colour(size_t(v) * size_t(width) + size_t(u)) == own;
            if (!flat) continue;
            const uint8_t* p = rgbx + kPixelBytes * i;
            const Float4 linear{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
            const Float4 moved = sources[i] - linear;
            if (moved[0] == 0 && moved[1] == 0 && moved[2] == 0) continue;  // inside the gamut
            const PerceptualFrame& f = choice.FrameAt(p[0], p[1], p[2]);
            if (FrameLengthSquared(f, moved) <= least) continue;
            if (!any) fixed = given;
            any = true;
            fixed.Fix(i, choice.Choose(choice.CellOf(p[0], p[1], p[2]), linear), count);
        }
    return any;
}

// The colours of a picture the gamut may move, as it moved them, kept by
// the colour: neighbouring pixels of a photograph often have one colour,
// and moving one takes a side of the hull after another.
class MovedColours {
public:
    void Clear() { m_keys.fill(kNone); }
    Float4 Reachable(const PaletteGamut& gamut, const uint8_t* p, Float4 linear) {
        const uint32_t key = ColourKey(p);
        const size_t slot = (key * 0x9E3779B1u) >> (32 - kSlotBits);
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_moved[slot] = gamut.Reachable(p, linear);
        }
        return m_moved[slot];
    }

private:
    static constexpr int kSlotBits = 11;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;  // no colour of 24 bits
    std::array<uint32_t, size_t(1) << kSlotBits> m_keys{};
    std::array<Float4, size_t(1) << kSlotBits> m_moved{};
};

std::vector<Float4> ChoosableLinear(const MappingPalette& palette) {
    const std::array<float, 256>& toLinear = LinearLevels();
    std::vector<Float4> entries;
    for (const uint8_t i : palette.choosable) {
        const RgbColour c = palette.colours[i];
        entries.push_back(Float4{toLinear[c.r], toLinear[c.g], toLinear[c.b], 0});
    }
    return entries;
}

}  // namespace

struct DiffusionTables {
    explicit DiffusionTables(const MappingPalette& palette) : choice(palette), gamut(ChoosableLinear(palette)) {}
    ChoiceTables choice;
    PaletteGamut gamut;
};

std::shared_ptr<DiffusionTables> MakeDiffusionTables(const MappingPalette& palette) {
    return std::make_shared<DiffusionTables>(palette);
}

void DiffuseOntoPalette(const DiffusionTables& tables, const uint8_t* rgbx, int width, int height, float strength,
                        bool refine, const FixedPixels& given, uint8_t* out) {
    const size_t count = size_t(width) * size_t(height);
    Scratch<std::vector<Float4>> sourceScratch;
    std::vector<Float4>& sources = *sourceScratch;
    sources.resize(count);
    const std::array<float, 256>& toLinear = LinearLevels();
    bool anyMoved = false;
    Scratch<MovedColours> movedScratch;
    MovedColours& moved = *movedScratch;
    moved.Clear();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgbx + kPixelBytes * i;
        const Float4 linear{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
        if (!tables.gamut.MayMove(p)) {
            sources[i] = linear;
            continue;
        }
        sources[i] = moved.Reachable(tables.gamut, p, linear);
        anyMoved = anyMoved || AnyBelow(sources[i] - linear, 0.0f) || AnyBelow(linear - sources[i], 0.0f);
    }
    FixedPixels withFlats;
    const bool flats =
        anyMoved && FixFlatsBeyondGamut(tables.choice, rgbx, sources.data(), width, height, given, withFlats);
    const FixedPixels& fixed = flats ? withFlats : given;
    Scratch<PixelChoices> scratch;
    PixelChoices& pixels = *scratch;
    if (refine) {
        pixels.cells.resize(size_t(width) * size_t(height));
        pixels.frames.resize(pixels.cells.size());
    }
    Diffuse(tables.choice, sources.data(), rgbx, width, height, strength, fixed, out, refine ? &pixels : nullptr);
    if (!refine) return;

    Refine(tables.choice, rgbx, pixels, fixed, width, height, strength, out);
}

}  // namespace morvex::detail
