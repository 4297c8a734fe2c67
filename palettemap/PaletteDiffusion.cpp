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

// The error a pixel passes on is its target's (the picture plus the errors
// passed to it) less the entry chosen, the part of the target beyond the
// range of light included, kept within this much linear light in each
// channel. Dropping what lies beyond the range (the error of the target
// clamped to it) loses, where a colour is deeper than the palette's (a blue
// sky), the very error that would make the pixels there mix: the target
// settles at the edge of the range and the diffusion chooses one entry row
// after row, a flat band. Without a bound that error grows while the
// colour stays beyond the palette and floods the pixels after it.
constexpr float kCarriedError = 0.25f;

// A colour farther than this many of the palette's spacings from every
// entry is beyond what the palette mixes cleanly (a colour outside its
// gamut, for one): the refinement keeps the diffusion's choice there, as
// making up the difference would only spread specks of far colours over
// it. Between the two it keeps a part of it.
constexpr float kCleanReach = 2.5f;
constexpr float kBeyondReach = 3.25f;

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

// Serpentine Floyd-Steinberg in linear light: each pixel takes the entry
// nearest by CIEDE2000 to its colour plus the error its neighbours passed
// on (scaled by the strength; chosen for within the range of light), and
// passes its own error (within kCarriedError) on to the neighbours not yet
// mapped, the direction of the rows changing every row. One rule for every colour: a rule that
// changed with the distance to the palette would change the mixture of
// entries abruptly where a gradient crosses that distance. A fixed pixel
// takes its entry and neither takes nor passes on any error.
void Diffuse(const ChoiceTables& choice, const uint8_t* rgbx, int width, int height, float strength,
             const FixedPixels& fixed, uint8_t* out, PixelChoices* kept) {
    const std::array<float, 256>& toLinear = LinearLevels();
    const ptrdiff_t line = ptrdiff_t(width) + 2;  // a pixel of margin at each end
    std::vector<Float4> above(size_t(line), Float4{}), below(size_t(line), Float4{});
    std::vector<uint8_t> dropped(static_cast<size_t>(width));
    const Float4 none{}, full{1, 1, 1, 0};
    const Float4 mostBelow = Float4{} - kCarriedError, mostAbove = Float4{} + kCarriedError;
    const int warm = std::min(kWarmRows, height - 1);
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
            const Float4 source{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
            const Float4 wanted = source + strength * (above[size_t(x + 1)] + carry);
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

// The diffused face in linear light, blurred by a Gaussian of about a
// pixel and a half (edges repeated): its colours as mixed by the eye.
constexpr int kMixReach = 3;
constexpr float kMixSpread = 1.5f;

void MixFace(const ChoiceTables& choice, const uint8_t* face, int width, int height, std::vector<Float4>& mixed) {
    float taps[2 * kMixReach + 1];
    float sum = 0;
    for (int d = -kMixReach; d <= kMixReach; ++d) sum += taps[d + kMixReach] = std::exp(-0.5f * float(d * d) / (kMixSpread * kMixSpread));
    for (float& t : taps) t /= sum;
    const size_t w = size_t(width);
    Scratch<std::vector<Float4>> scratch;
    std::vector<Float4>& across = *scratch;
    across.resize(w * size_t(height));
    mixed.resize(across.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Float4 a{};
            for (int d = -kMixReach; d <= kMixReach; ++d)
                a += taps[d + kMixReach] * choice.Linear(face[size_t(y) * w + size_t(std::clamp(x + d, 0, width - 1))]);
            across[size_t(y) * w + size_t(x)] = a;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Float4 a{};
            for (int d = -kMixReach; d <= kMixReach; ++d)
                a += taps[d + kMixReach] * across[size_t(std::clamp(y + d, 0, height - 1)) * w + size_t(x)];
            mixed[size_t(y) * w + size_t(x)] = a;
        }
}

// What the refinement works towards: the picture, but where a colour is
// beyond the palette's reach, the diffusion's mixture of colours there.
// A fixed pixel's reference is its entry: it has no error to make up.
void MakeReference(const ChoiceTables& choice, const uint8_t* rgbx, int width, int height, const uint8_t* diffused,
                   const FixedPixels& fixed, PixelChoices& pixels, std::vector<Float4>& reference) {
    const std::array<float, 256>& toLinear = LinearLevels();
    const float clean = kCleanReach * choice.Spacing(), beyond = kBeyondReach * choice.Spacing();
    const size_t count = size_t(width) * size_t(height);
    reference.resize(count);
    Scratch<std::vector<Float4>> mixedScratch;
    std::vector<Float4>& mixed = *mixedScratch;
    bool mixedMade = false;
    for (size_t i = 0; i < count; ++i) {
        if (fixed.IsFixed(i)) {
            reference[i] = choice.Linear(fixed.Entry(i));
            continue;
        }
        const uint8_t* p = rgbx + kPixelBytes * i;
        const Float4 source{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], 0};
        const float far = std::clamp((pixels.cells[i]->reach[0] - clean) / (beyond - clean), 0.0f, 1.0f);
        if (far > 0 && !mixedMade) {
            MixFace(choice, diffused, width, height, mixed);
            mixedMade = true;
        }
        reference[i] = far > 0 ? source + far * (mixed[i] - source) : source;
        if (far > 0) {
            pixels.cells[i] = &choice.CellOf(reference[i]);
            pixels.frames[i] = &choice.FrameAt(reference[i]);
        }
    }
}

}  // namespace

struct DiffusionTables {
    explicit DiffusionTables(const MappingPalette& palette) : choice(palette) {}
    ChoiceTables choice;
};

std::shared_ptr<DiffusionTables> MakeDiffusionTables(const MappingPalette& palette) {
    return std::make_shared<DiffusionTables>(palette);
}

void DiffuseOntoPalette(const DiffusionTables& tables, const uint8_t* rgbx, int width, int height, float strength,
                        bool refine, const FixedPixels& fixed, uint8_t* out) {
    Scratch<PixelChoices> scratch;
    PixelChoices& pixels = *scratch;
    if (refine) {
        pixels.cells.resize(size_t(width) * size_t(height));
        pixels.frames.resize(pixels.cells.size());
    }
    Diffuse(tables.choice, rgbx, width, height, strength, fixed, out, refine ? &pixels : nullptr);
    if (!refine) return;
    Scratch<std::vector<Float4>> referenceScratch;
    std::vector<Float4>& reference = *referenceScratch;
    MakeReference(tables.choice, rgbx, width, height, out, fixed, pixels, reference);

    Refine(tables.choice, reference.data(), pixels, fixed, width, height, strength, out);
}

}  // namespace morvex::detail
