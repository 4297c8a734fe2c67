// Error diffusion onto the palette in linear light, followed by the
// refinement that judges the face as the eye sees it (PaletteRefine.cpp).
// Both take a fitted picture of 4 bytes a pixel (red, green, blue, one not
// read) and write palette indices.
#include <algorithm>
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

// The refinement's candidates for a pixel are those of the cell of its
// colour moved by up to half a cell in each channel, by a hash of the
// pixel's place: with the cell of the colour itself, a smooth gradient
// would change its whole mixture of entries at once where it crosses into
// the next cell, a band across the face.
constexpr int kCandidateJitter = ChoiceTables::kCellLevels / 2;

uint32_t PlaceHash(int x, int y) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

const ChoiceTables::Cell& CandidateCell(const ChoiceTables& choice, const uint8_t* rgb, int x, int y) {
    const uint32_t h = PlaceHash(x, y);
    uint8_t moved[3];
    for (int c = 0; c < 3; ++c) {
        const int shift = int((h >> (8 * c)) & 0xFF) % (2 * kCandidateJitter + 1) - kCandidateJitter;
        moved[c] = uint8_t(std::clamp(int(rgb[c]) + shift, 0, 255));
    }
    return choice.CellOf(moved[0], moved[1], moved[2]);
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

// The shares around (x, y) of the row mapped in the direction step, the
// next row to be mapped being nextY (-1 after the last).
ErrorShares SharesAround(const FixedPixels& fixed, int width, int x, int y, ptrdiff_t step, int nextY) {
    constexpr ErrorShares kAll{7.0f / 16, 3.0f / 16, 5.0f / 16, 1.0f / 16};
    if (!fixed.Any()) return kAll;
    auto isFixed = [&](ptrdiff_t px, int py) {
        return py >= 0 && px >= 0 && px < width && fixed.IsFixed(size_t(py) * size_t(width) + size_t(px));
    };
    const float ahead = isFixed(x + step, y) ? 0.0f : 7.0f, behindBelow = isFixed(x - step, nextY) ? 0.0f : 3.0f;
    const float below = isFixed(x, nextY) ? 0.0f : 5.0f, aheadBelow = isFixed(x + step, nextY) ? 0.0f : 1.0f;
    const float total = ahead + behindBelow + below + aheadBelow;
    if (total == 16.0f) return kAll;
    if (total == 0.0f) return ErrorShares{0, 0, 0, 0};
    return ErrorShares{ahead / total, behindBelow / total, below / total, aheadBelow / total};
}

// The error passed to a pixel, bounded (kErrorKnee) by its length in the
// frame of the pixel's colour.
Float4 BoundedError(Float4 passed, const PerceptualFrame& f, float knee) {
    const float l = Dot3(f.lightness, passed), a = Dot3(f.redGreen, passed), b = Dot3(f.yellowBlue, passed);
    const float length = std::sqrt(l * l + a * a + b * b);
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
void Diffuse(const ChoiceTables& choice, const Float4* sources, const uint8_t* rgbx, int width, int height, float strength,
             const FixedPixels& fixed, uint8_t* out, PixelChoices* kept) {
    const ptrdiff_t line = ptrdiff_t(width) + 2;  // a pixel of margin at each end
    std::vector<Float4> above(size_t(line), Float4{}), below(size_t(line), Float4{});
    std::vector<uint8_t> dropped(static_cast<size_t>(width));
    const Float4 none{}, full{1, 1, 1, 0};
    const Float4 mostBelow = Float4{} - kCarriedError, mostAbove = Float4{} + kCarriedError;
    const int warm = std::min(kWarmRows, height - 1);
    const float knee = kErrorKnee * choice.Spacing();
    for (int r = -warm; r < height; ++r) {
        const int y = r < 0 ? -r : r;
        const int nextY = r + 1 >= height ? -1 : std::abs(r + 1);
        const uint8_t* in = rgbx + kPixelBytes * size_t(y) * size_t(width);
        uint8_t* to = r < 0 ? dropped.data() : out + size_t(y) * size_t(width);
        const bool forward = (r + warm) % 2 == 0;
        const ptrdiff_t step = forward ? 1 : -1;
        ptrdiff_t x = forward ? 0 : width - 1;
        std::fill(below.begin(), below.end(), Float4{});
        Float4 carry{};
        for (int i = 0; i < width; ++i, x += step) {
            const uint8_t* p = in + kPixelBytes * size_t(x);
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            if (kept && r >= 0) {
                kept->cells[at] = &CandidateCell(choice, p, int(x), y);
                kept->frames[at] = &choice.FrameAt(p[0], p[1], p[2]);
            }
            if (fixed.IsFixed(at)) {
                to[x] = fixed.Entry(at);
                carry = Float4{};
                continue;
            }
            const Float4 wanted =
                sources[at] + BoundedError(strength * (above[size_t(x + 1)] + carry), choice.FrameAt(p[0], p[1], p[2]), knee);
            Float4 target = wanted < none ? none : wanted;
            target = target > full ? full : target;
            const uint8_t index = choice.ChooseOnGrid(target);
            to[x] = index;
            Float4 error = wanted - choice.Linear(index);
            error = error < mostBelow ? mostBelow : error;
            error = error > mostAbove ? mostAbove : error;
            const ErrorShares shares = SharesAround(fixed, width, int(x), y, step, nextY);
            carry = error * shares.ahead;
            below[size_t(x + 1 - step)] += error * shares.behindBelow;
            below[size_t(x + 1)] += error * shares.below;
            below[size_t(x + 1 + step)] += error * shares.aheadBelow;
        }
        above.swap(below);
    }
}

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
    auto colour = [rgbx](size_t i) {
        const uint8_t* p = rgbx + kPixelBytes * i;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (given.IsFixed(i)) continue;
            const uint8_t* p = rgbx + kPixelBytes * i;
            const Float4 linear{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
            const Float4 moved = sources[i] - linear;
            if (moved[0] == 0 && moved[1] == 0 && moved[2] == 0) continue;  // inside the gamut
            const PerceptualFrame& f = choice.FrameAt(p[0], p[1], p[2]);
            const float l = Dot3(f.lightness, moved), a = Dot3(f.redGreen, moved), b = Dot3(f.yellowBlue, moved);
            if (l * l + a * a + b * b <= least) continue;
            const uint32_t own = colour(i);
            bool flat = true;
            for (int v = std::max(0, y - kFlatReach); flat && v <= std::min(height - 1, y + kFlatReach); ++v)
                for (int u = std::max(0, x - kFlatReach); flat && u <= std::min(width - 1, x + kFlatReach); ++u)
                    flat = colour(size_t(v) * size_t(width) + size_t(u)) == own;
            if (!flat) continue;
            if (!any) fixed = given;
            any = true;
            fixed.Fix(i, choice.Choose(choice.CellOf(p[0], p[1], p[2]), linear), count);
        }
    return any;
}

// What the refinement works towards: the picture itself, in linear light
// (the eye model weighs what the gamut takes from a colour against what a
// mixture can give back); a fixed pixel's reference is its entry: it has no
// error to make up.
void MakeReference(const ChoiceTables& choice, const uint8_t* rgbx, int width, int height, const FixedPixels& fixed,
                   std::vector<Float4>& reference) {
    const std::array<float, 256>& toLinear = LinearLevels();
    const size_t count = size_t(width) * size_t(height);
    reference.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgbx + kPixelBytes * i;
        reference[i] = fixed.IsFixed(i) ? choice.Linear(fixed.Entry(i)) : Float4{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
    }
}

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
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgbx + kPixelBytes * i;
        sources[i] = tables.gamut.Reachable(p, Float4{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0});
    }
    FixedPixels withFlats;
    const bool flats = FixFlatsBeyondGamut(tables.choice, rgbx, sources.data(), width, height, given, withFlats);
    const FixedPixels& fixed = flats ? withFlats : given;
    Scratch<PixelChoices> scratch;
    PixelChoices& pixels = *scratch;
    if (refine) {
        pixels.cells.resize(size_t(width) * size_t(height));
        pixels.frames.resize(pixels.cells.size());
    }
    Diffuse(tables.choice, sources.data(), rgbx, width, height, strength, fixed, out, refine ? &pixels : nullptr);
    if (!refine) return;
    Scratch<std::vector<Float4>> referenceScratch;
    std::vector<Float4>& reference = *referenceScratch;
    MakeReference(tables.choice, rgbx, width, height, fixed, reference);

    Refine(tables.choice, reference.data(), pixels, fixed, width, height, strength, out);
}

}  // namespace morvex::detail
