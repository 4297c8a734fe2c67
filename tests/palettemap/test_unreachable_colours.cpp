// Colours the game's palette cannot reach: smooth skies beyond its gamut,
// and the lightness of flat colours the refinement must keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "facedata/Bitmap.h"
#include "palettemap/PaletteGamut.h"
#include "picture/FaceMapping.h"

namespace morvex {
namespace {

// A smooth ramp from top to bottom, with a photograph's grain of up to
// grain levels either way.
std::vector<uint8_t> Ramp(int width, int height, RgbColour top, RgbColour bottom, int grain = 0) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double t = double(y) / (height - 1);
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const int from[3] = {top.r, top.g, top.b}, to[3] = {bottom.r, bottom.g, bottom.b};
            for (int c = 0; c < 3; ++c) {
                const int noise = grain ? int(random() % unsigned(2 * grain + 1)) - grain : 0;
                p[c] = uint8_t(std::clamp(int(std::lround(from[c] + (to[c] - from[c]) * t)) + noise, 0, 255));
            }
        }
    return rgba;
}

// The side of the largest square of one entry.
int LargestFlatSquare(const std::vector<uint8_t>& face, int width, int height) {
    std::vector<int> side(face.size(), 1);
    int largest = 1;
    for (int y = 1; y < height; ++y)
        for (int x = 1; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const uint8_t e = face[i];
            if (face[i - 1] == e && face[i - size_t(width)] == e && face[i - size_t(width) - 1] == e) {
                side[i] = 1 + std::min({side[i - 1], side[i - size_t(width)], side[i - size_t(width) - 1]});
                largest = std::max(largest, side[i]);
            }
        }
    return largest;
}

// Smooth skies the palette cannot reach, diffused without the refinement
// (the fitting dialog's draft): mixtures of entries all the way, no flat
// patch (a diffusion that chases the colour it cannot make chooses one
// entry for rows on end: 164 pixels square on the deep blue, 15 on the
// dusk).
TEST(UnreachableColours, SmoothSkiesDiffuseWithoutFlatPatches) {
    struct Sky {
        const char* name;
        RgbColour top, bottom;
    };
    const Sky skies[] = {{"deep blue", {0x06, 0x0C, 0x38}, {0x28, 0x48, 0xA8}},
                         {"dusk", {0x48, 0x44, 0x98}, {0xE8, 0xB0, 0xC0}}};
    FitOptions draft;
    draft.draft = true;
    for (const Sky& sky : skies) {
        const std::vector<uint8_t> picture = Ramp(240, 240, sky.top, sky.bottom);
        const std::vector<uint8_t> face = MapFacePicture(RgbaPicture{240, 240, picture.data()}, FaceSize::Large, draft);
        EXPECT_LE(LargestFlatSquare(face, 240, 240), 10) << sky.name;
    }
}

// The mean colour of each band of rows in linear light, as CIELAB.
std::vector<LabColour> BandColours(const std::vector<uint8_t>& rgb, int width, int height, int rows) {
    const std::array<float, 256>& toLinear = LinearLevels();
    std::vector<LabColour> bands;
    for (int top = 0; top + rows <= height; top += rows) {
        double sum[3] = {0, 0, 0};
        for (int y = top; y < top + rows; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) sum[c] += toLinear[rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]];
        const double n = double(rows) * width;
        bands.push_back(LabFromLinear(sum[0] / n, sum[1] / n, sum[2] / n));
    }
    return bands;
}

double Distance(const LabColour& p, const LabColour& q) {
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// A sky gradient inside the palette's gamut but bluer than every entry near
// it: only the game's far blues mixed with its greys make it. Each band of
// ten rows of the face keeps the picture's mean colour, with no step in its
// error from one band to the next, with the refinement and without (a
// diffusion whose error bounds bind there mixes too little blue over half
// the face and flips to a greyer mixture within a few rows, a band: 2.8 from
// the picture's colour, the step between bands 0.7 refined and 1.3 alone).
TEST(UnreachableColours, SkyBetweenFarEntriesKeepsItsColourWithoutABand) {
    constexpr int kSide = 120, kBand = 10;
    const std::vector<uint8_t> picture = Ramp(kSide, kSide, {135, 170, 197}, {165, 185, 190});
    std::vector<uint8_t> pictureRgb;
    for (size_t i = 0; i < picture.size(); i += 4) pictureRgb.insert(pictureRgb.end(), &picture[i], &picture[i + 3]);
    const std::vector<LabColour> wanted = BandColours(pictureRgb, kSide, kSide, kBand);
    const PaletteMapper& mapper = GamePaletteMapper();
    const RgbaPicture rgba{kSide, kSide, picture.data()};
    for (const bool draft : {true, false}) {
        MappingOptions options;
        options.draft = draft;
        const std::vector<uint8_t> face = mapper.MapPicture(rgba, WholeFrame(rgba), kSide, kSide, options);
        std::vector<uint8_t> faceRgb;
        for (const uint8_t index : face) {
            const RgbColour c = mapper.Colours()[index];
            faceRgb.insert(faceRgb.end(), {c.r, c.g, c.b});
        }
        const std::vector<LabColour> seen = BandColours(faceRgb, kSide, kSide, kBand);
        double farthest = 0, largestStep = 0;
        for (size_t k = 0; k < seen.size(); ++k) {
            farthest = std::max(farthest, Distance(seen[k], wanted[k]));
            if (k == 0) continue;
            const LabColour error{seen[k].L - wanted[k].L, seen[k].a - wanted[k].a, seen[k].b - wanted[k].b};
            const LabColour last{seen[k - 1].L - wanted[k - 1].L, seen[k - 1].a - wanted[k - 1].a,
                                 seen[k - 1].b - wanted[k - 1].b};
            largestStep = std::max(largestStep, Distance(error, last));
        }
        EXPECT_LE(farthest, 1.2) << (draft ? "draft" : "refined");
        EXPECT_LE(largestStep, draft ? 1.0 : 0.5) << (draft ? "draft" : "refined");
    }
}

double Lightness(double luminance) {
    return luminance > 216.0 / 24389.0 ? 116.0 * std::cbrt(luminance) - 16.0 : 24389.0 / 27.0 * luminance;
}

// The mean over a face of the lightness of each pixel's 3 x 3
// neighbourhood mixed in linear light: what a flat colour looks like close
// up, its grain half mixed.
double SeenLightness(const std::vector<uint8_t>& face, int width, int height) {
    const std::array<float, 256>& toLinear = LinearLevels();
    const std::vector<RgbColour>& colours = GamePaletteMapper().Colours();
    auto luminance = [&](uint8_t index) {
        const RgbColour c = colours[index];
        return 0.2126729 * toLinear[c.r] + 0.7151522 * toLinear[c.g] + 0.0721750 * toLinear[c.b];
    };
    double sum = 0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            double mixed = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) mixed += luminance(face[size_t(y + dy) * size_t(width) + size_t(x + dx)]) / 9;
            sum += Lightness(mixed);
        }
    return sum / double((width - 2) * (height - 2));
}

// A pale sky and a dark green, flat but for a photograph's grain: the
// refined face is as light as the picture, as the diffusion alone makes it
// (the refinement once made such a pale sky greyer and greens darker, by
// 2.6 L* and more).
TEST(UnreachableColours, RefinementKeepsTheLightnessOfFlatColours) {
    const std::array<float, 256>& toLinear = LinearLevels();
    for (const RgbColour colour : {RgbColour{0xE4, 0xEC, 0xF6}, RgbColour{0x1C, 0x3C, 0x26}}) {
        const std::vector<uint8_t> picture = Ramp(240, 240, colour, colour, 2);
        const double wanted =
            Lightness(0.2126729 * toLinear[colour.r] + 0.7151522 * toLinear[colour.g] + 0.0721750 * toLinear[colour.b]);
        for (const bool draft : {true, false}) {
            FitOptions options;
            options.draft = draft;
            const std::vector<uint8_t> face = MapFacePicture(RgbaPicture{240, 240, picture.data()}, FaceSize::Large, options);
            EXPECT_NEAR(SeenLightness(face, 240, 240), wanted, 0.75)
                << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << (draft ? " draft" : " refined");
        }
    }
}

// Colours within the palette's gamut are their own; a colour beyond it is
// moved in at its own luminance.
TEST(UnreachableColours, GamutKeepsReachableColoursAndTheLuminanceOfOthers) {
    const std::array<float, 256>& toLinear = LinearLevels();
    auto linear = [&](RgbColour c) { return detail::Float4{toLinear[c.r], toLinear[c.g], toLinear[c.b], 0}; };
    // Greys and muted warm and cool colours: no saturated blue or green.
    const RgbColour entries[] = {{0, 0, 0},       {250, 250, 250}, {180, 90, 60},  {90, 120, 150},
                                 {120, 150, 90}, {200, 170, 120}, {60, 50, 80}};
    std::vector<detail::Float4> points;
    for (const RgbColour c : entries) points.push_back(linear(c));
    const detail::PaletteGamut gamut(points);
    ASSERT_TRUE(gamut.IsSolid());
    auto luminance = [](detail::Float4 v) { return 0.2126729 * v[0] + 0.7151522 * v[1] + 0.0721750 * v[2]; };
    for (const RgbColour inside : {RgbColour{128, 128, 128}, RgbColour{150, 120, 100}, RgbColour{180, 90, 60}}) {
        const uint8_t rgb[3] = {inside.r, inside.g, inside.b};
        const detail::Float4 moved = gamut.Reachable(rgb, linear(inside));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(moved[k], linear(inside)[k]) << int(inside.r);
    }
    for (const RgbColour beyond : {RgbColour{0, 0, 255}, RgbColour{20, 200, 40}, RgbColour{120, 60, 200}}) {
        const uint8_t rgb[3] = {beyond.r, beyond.g, beyond.b};
        const detail::Float4 moved = gamut.Reachable(rgb, linear(beyond));
        EXPECT_NEAR(luminance(moved), luminance(linear(beyond)), 0.01) << int(beyond.r);
        // Less colourful: nearer its grey than the colour was.
        const double grey = luminance(linear(beyond));
        double before = 0, after = 0;
        for (int k = 0; k < 3; ++k) {
            before += std::pow(linear(beyond)[k] - grey, 2);
            after += std::pow(moved[k] - grey, 2);
        }
        EXPECT_LT(after, 0.8 * before) << int(beyond.r);
    }
    // Entries in one plane span no solid: colours stay as they are.
    const detail::PaletteGamut flat({linear({0, 0, 0}), linear({128, 128, 128}), linear({250, 250, 250})});
    EXPECT_FALSE(flat.IsSolid());
}

}  // namespace
}  // namespace morvex
