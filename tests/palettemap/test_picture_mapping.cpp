#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <random>

#include "facedata/Bitmap.h"
#include "facedata/BitmapHeader.h"
#include "palettemap/PictureMapping.h"
#include "picture/FaceMapping.h"

namespace morvex {
namespace {

struct Rgba {
    std::vector<uint8_t> pixels;
    int width, height;
    RgbaPicture View() const { return RgbaPicture{width, height, pixels.data()}; }
};

Rgba Filled(int width, int height, RgbColour c, uint8_t alpha = 255) {
    Rgba p{std::vector<uint8_t>(size_t(width) * size_t(height) * 4), width, height};
    for (size_t i = 0; i < p.pixels.size(); i += 4) {
        p.pixels[i] = c.r;
        p.pixels[i + 1] = c.g;
        p.pixels[i + 2] = c.b;
        p.pixels[i + 3] = alpha;
    }
    return p;
}

RgbColour PaletteColour(int index) {
    const uint8_t* e = BuiltInPalette() + 4 * index;
    return RgbColour{e[2], e[1], e[0]};
}

// The game's palette, as the editor and morvex-tool map onto it.
uint8_t NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b) { return GamePaletteMapper().Nearest(RgbColour{r, g, b}); }
std::vector<uint8_t> MapPicture(const RgbaPicture& picture, FaceSize size, const FitOptions& options) {
    return MapFacePicture(picture, size, options);
}
// The frame the options place on the picture (as the import places it), as the mapping sees it.
std::vector<uint8_t> FitPicture(const RgbaPicture& picture, int width, int height, const FitOptions& options) {
    return morvex::FitPicture(picture, ComputeFitFrame(picture.width, picture.height, width, height, options), width,
                              height, options);
}
void MapNearest(const uint8_t* rgb, size_t count, uint8_t* out) { GamePaletteMapper().MapNearest(rgb, count, out); }
double ColourDifferenceLab(double l1, double a1, double b1, double l2, double a2, double b2) {
    return DeltaE2000(LabColour{l1, a1, b1}, LabColour{l2, a2, b2});
}

uint8_t BruteForceNearest(RgbColour c) {
    int best = 1;
    double bestD = 1e9;
    for (int i = 1; i < 255; ++i) {
        const double d = ColourDifference(c, PaletteColour(i));
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return uint8_t(best);
}

// Published CIEDE2000 test pairs (Sharma, Wu and Dalal).
TEST(PictureMapping, Ciede2000MatchesPublishedPairs) {
    struct Pair {
        double l1, a1, b1, l2, a2, b2, expected;
    };
    const Pair pairs[] = {
        {50.0, 2.6772, -79.7751, 50.0, 0.0, -82.7485, 2.0425},
        {50.0, 3.1571, -77.2803, 50.0, 0.0, -82.7485, 2.8615},
        {50.0, -1.3802, -84.2814, 50.0, 0.0, -82.7485, 1.0000},
        {50.0, 2.5, 0.0, 50.0, 0.0, -2.5, 4.3065},
        {50.0, 2.5, 0.0, 73.0, 25.0, -18.0, 27.1492},
        {50.0, -0.001, 2.49, 50.0, 0.0009, -2.49, 4.8045},
        {50.0, -0.001, 2.49, 50.0, 0.0011, -2.49, 4.7461},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
        {22.7233, 20.0904, -46.694, 23.0331, 14.973, -42.5619, 2.0373},
        {90.8027, -2.0831, 1.441, 91.1528, -1.6435, 0.0447, 1.4441},
        {2.0776, 0.0795, -1.135, 0.9033, -0.0636, -0.5514, 0.9082},
    };
    for (const Pair& p : pairs)
        EXPECT_NEAR(ColourDifferenceLab(p.l1, p.a1, p.b1, p.l2, p.a2, p.b2), p.expected, 1e-4) << p.l1 << " " << p.a1;
}

// The table answers as a search of every entry would.
TEST(PictureMapping, NearestAgreesWithFullSearch) {
    std::mt19937 random(11);
    for (int i = 0; i < 3000; ++i) {
        const RgbColour c{uint8_t(random()), uint8_t(random()), uint8_t(random())};
        const uint8_t fast = NearestPaletteIndex(c.r, c.g, c.b);
        const uint8_t full = BruteForceNearest(c);
        ASSERT_NEAR(ColourDifference(c, PaletteColour(fast)), ColourDifference(c, PaletteColour(full)), 1e-9)
            << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
}

// A picture of many colours no table has seen yet (its mapping shared among
// the processors) maps as its colours do one at a time.
TEST(PictureMapping, AFirstMappingOfManyColoursAgreesWithOneAtATime) {
    std::mt19937 random(5);
    std::vector<uint8_t> rgb(240 * 240 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // Smooth runs, where most ties between entries lie, among random colours.
        const bool smooth = (i / 3) % 2 == 0;
        for (size_t c = 0; c < 3; ++c) rgb[i + c] = uint8_t(smooth ? (i / 3 * (c + 1)) % 256 : random());
    }
    const std::vector<RgbColour>& colours = GamePaletteMapper().Colours();
    const PaletteMapper shared(colours, kFirstPictureEntry, kLastPictureEntry),
        single(colours, kFirstPictureEntry, kLastPictureEntry);
    std::vector<uint8_t> out(rgb.size() / 3);
    shared.MapNearest(rgb.data(), out.size(), out.data());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(int(out[i]), int(single.Nearest(RgbColour{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}))) << i;
}

// Entry 0 (pure green) is the game's key colour; of the two F8F8F8 entries 254 is taken.
TEST(PictureMapping, KeyColourNeverAndWhiteIs254) {
    EXPECT_NE(NearestPaletteIndex(0x00, 0xF8, 0x00), 0);
    EXPECT_EQ(NearestPaletteIndex(0xF8, 0xF8, 0xF8), 254);
    EXPECT_EQ(NearestPaletteIndex(0xFF, 0xFF, 0xFF), 254);
    for (DitherMode mode : {DitherMode::Nearest, DitherMode::Diffuse}) {
        FitOptions options;
        options.dither = mode;
        for (RgbColour c : {RgbColour{0, 0xF8, 0}, RgbColour{0, 255, 0}, RgbColour{255, 255, 255}}) {
            const std::vector<uint8_t> face = MapPicture(Filled(50, 70, c).View(), FaceSize::Small, options);
            ASSERT_EQ(face.size(), size_t(kSmallPixelBytes));
            for (uint8_t index : face) ASSERT_TRUE(index != 0 && index != 255) << int(index);
        }
    }
}

// Any palette it is given: only the usable entries are chosen, and of two
// with one colour the first.
TEST(PictureMapping, MapsOntoThePaletteItIsGiven) {
    const std::vector<RgbColour> colours = {{255, 0, 0}, {0, 0, 0}, {250, 250, 250}, {250, 250, 250}, {0, 0, 255}};
    const PaletteMapper mapper(colours, 1, 3);
    EXPECT_EQ(mapper.Nearest(RgbColour{60, 0, 0}), 1);       // entry 0 (red) is not usable
    EXPECT_EQ(mapper.Nearest(RgbColour{255, 255, 255}), 2);  // 3 repeats 2
    EXPECT_EQ(mapper.Nearest(RgbColour{0, 0, 60}), 1);       // 4 (blue) is beyond the usable entries
    const Rgba grey = Filled(20, 20, RgbColour{128, 128, 128});
    for (DitherMode mode : {DitherMode::Nearest, DitherMode::Diffuse}) {
        MappingOptions options;
        options.dither = mode;
        for (const uint8_t index : mapper.MapPicture(grey.View(), WholeFrame(grey.View()), 16, 16, options))
            ASSERT_TRUE(index == 1 || index == 2) << int(index);
    }
}

// A picture of the face's size made of palette colours comes back as the
// same indices, with or without diffusion (there is no error to carry).
TEST(PictureMapping, PaletteColoursMapToThemselves) {
    Rgba picture = Filled(32, 40, RgbColour{});
    std::vector<uint8_t> expected(kTinyPixelBytes);
    for (int i = 0; i < kTinyPixelBytes; ++i) {
        const uint8_t index = uint8_t(1 + (i * 7) % 254);
        expected[size_t(i)] = index;
        const RgbColour c = PaletteColour(index);
        picture.pixels[size_t(i) * 4] = c.r;
        picture.pixels[size_t(i) * 4 + 1] = c.g;
        picture.pixels[size_t(i) * 4 + 2] = c.b;
    }
    for (DitherMode mode : {DitherMode::Nearest, DitherMode::Diffuse}) {
        FitOptions options;
        options.dither = mode;
        EXPECT_EQ(MapPicture(picture.View(), FaceSize::Tiny, options), expected);
    }
}

// Contain letterboxes on the background; transparent pixels show it too;
// shrinking averages in linear light.
TEST(PictureMapping, BackgroundAndLinearAverage) {
    FitOptions options;
    options.fit = FitMode::Contain;
    options.background = RgbColour{0, 0, 255};
    const std::vector<uint8_t> boxed = FitPicture(Filled(480, 240, RgbColour{255, 0, 0}).View(), 240, 240, options);
    auto at = [&](const std::vector<uint8_t>& rgb, int x, int y) {
        const size_t i = (size_t(y) * 240 + size_t(x)) * 3;
        return RgbColour{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    EXPECT_EQ(at(boxed, 120, 10), (RgbColour{0, 0, 255}));
    EXPECT_EQ(at(boxed, 120, 120), (RgbColour{255, 0, 0}));
    EXPECT_EQ(at(boxed, 120, 230), (RgbColour{0, 0, 255}));

    const std::vector<uint8_t> clear = FitPicture(Filled(300, 300, RgbColour{255, 0, 0}, 0).View(), 240, 240, options);
    EXPECT_EQ(at(clear, 100, 100), (RgbColour{0, 0, 255}));

    // Black and white columns halved: the mean of the light, not of the values.
    Rgba stripes = Filled(480, 480, RgbColour{});
    for (int y = 0; y < 480; ++y)
        for (int x = 1; x < 480; x += 2)
            for (int c = 0; c < 3; ++c) stripes.pixels[(size_t(y) * 480 + size_t(x)) * 4 + size_t(c)] = 255;
    const std::vector<uint8_t> grey = FitPicture(stripes.View(), 240, 240, FitOptions{});
    EXPECT_NEAR(at(grey, 100, 100).r, 188, 1);
}

// A frame moved past the picture's side, as the fitting dialog's drag can
// move it: the columns beyond show the background and nothing is read from
// outside the picture.
TEST(PictureMapping, FrameShiftedPastThePictureShowsTheBackground) {
    FitOptions options;
    options.fit = FitMode::Contain;
    options.background = RgbColour{0, 0, 255};
    options.offsetX = 48;  // the frame's centre 48 pixels right of the picture's
    const std::vector<uint8_t> fitted = FitPicture(Filled(64, 64, RgbColour{255, 0, 0}).View(), 240, 240, options);
    ASSERT_EQ(fitted.size(), size_t(240 * 240 * 3));
    auto at = [&](int x, int y) {
        const size_t i = (size_t(y) * 240 + size_t(x)) * 3;
        return RgbColour{fitted[i], fitted[i + 1], fitted[i + 2]};
    };
    EXPECT_EQ(at(10, 120), (RgbColour{255, 0, 0}));
    EXPECT_EQ(at(230, 120), (RgbColour{0, 0, 255}));
}

// The same picture and options always give the same face.
TEST(PictureMapping, MappingIsPure) {
    Rgba picture = Filled(333, 211, RgbColour{});
    std::mt19937 random(5);
    for (uint8_t& v : picture.pixels) v = uint8_t(random());
    FitOptions options;
    options.zoom = 1.7;
    options.offsetX = -20;
    const std::vector<uint8_t> first = MapPicture(picture.View(), FaceSize::Large, options);
    EXPECT_EQ(MapPicture(picture.View(), FaceSize::Large, options), first);
    // The memory a mapping keeps for the next picture (of the same size: not
    // cleared) carries nothing over: not after a picture half of an entry's
    // own colour (fixed pixels) nor after a face of another size.
    Rgba other = Filled(333, 211, PaletteColour(77));
    for (size_t i = 0; i < other.pixels.size() / 2; ++i) other.pixels[i] = uint8_t(random()) | 3;
    MapPicture(other.View(), FaceSize::Large, options);
    MapPicture(other.View(), FaceSize::Tiny, options);
    EXPECT_EQ(MapPicture(picture.View(), FaceSize::Large, options), first);
    EXPECT_TRUE(MapPicture(RgbaPicture{}, FaceSize::Large, options).empty());
}

// Mean CIEDE2000 between a picture (red, green, blue) and a face, both
// blurred by a Gaussian of one pixel in linear light, edges repeated.
double BlurredError(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& face, int width, int height) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    auto blur = [&](const std::vector<double>& in) {
        std::vector<double> rows(in.size()), out(in.size());
        double taps[9], sum = 0;
        for (int k = 0; k < 9; ++k) sum += taps[k] = std::exp(-0.5 * (k - 4) * (k - 4));
        auto at = [&](const std::vector<double>& v, int x, int y, int c) {
            return v[(size_t(std::clamp(y, 0, height - 1)) * size_t(width) + size_t(std::clamp(x, 0, width - 1))) * 3 + size_t(c)];
        };
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c) {
                        double s = 0;
                        for (int k = 0; k < 9; ++k) s += taps[k] * (pass ? at(rows, x, y + k - 4, c) : at(in, x + k - 4, y, c));
                        (pass ? out : rows)[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] = s / sum;
                    }
        return out;
    };
    std::vector<double> a(rgb.size()), b(rgb.size());
    for (size_t i = 0; i < face.size(); ++i) {
        const RgbColour c = PaletteColour(face[i]);
        const uint8_t mapped[3] = {c.r, c.g, c.b};
        for (size_t k = 0; k < 3; ++k) {
            a[3 * i + k] = linear(rgb[3 * i + k] / 255.0);
            b[3 * i + k] = linear(mapped[k] / 255.0);
        }
    }
    a = blur(a);
    b = blur(b);
    auto lab = [](const double* v, double* out) {
        const double x = (0.4124564 * v[0] + 0.3575761 * v[1] + 0.1804375 * v[2]) / 0.95047;
        const double y = 0.2126729 * v[0] + 0.7151522 * v[1] + 0.0721750 * v[2];
        const double z = (0.0193339 * v[0] + 0.1191920 * v[1] + 0.9503041 * v[2]) / 1.08883;
        auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
        out[0] = 116 * f(y) - 16;
        out[1] = 500 * (f(x) - f(y));
        out[2] = 200 * (f(y) - f(z));
    };
    double total = 0;
    for (size_t i = 0; i < face.size(); ++i) {
        double p[3], q[3];
        lab(&a[3 * i], p);
        lab(&b[3 * i], q);
        total += ColourDifferenceLab(p[0], p[1], p[2], q[0], q[1], q[2]);
    }
    return total / double(face.size());
}

// Diffusion is judged through a blur: on smooth colour ramps and on noise
// its blurred error stays well below that of the nearest entries, and below
// what Floyd-Steinberg alone reaches (about 0.84 and 0.85 here).
TEST(PictureMapping, DiffusionLowersTheBlurredError) {
    struct Case {
        const char* name;
        int width, height;
        double most;  // mean CIEDE2000 of the blurred pictures
    };
    // The face sizes, and a shape too short and odd to be cut into bands.
    for (const Case& c : {Case{"ramps", 64, 80, 0.80}, Case{"noise", 32, 40, 0.88}, Case{"ramps", 240, 240, 0.70},
                          Case{"ramps", 31, 13, 1.05}}) {
        Rgba picture = Filled(c.width, c.height, RgbColour{});
        std::mt19937 random(3);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint8_t* p = &picture.pixels[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
                if (c.name[0] == 'r') {
                    p[0] = uint8_t(90 + x * 128 / c.width);
                    p[1] = uint8_t(50 + x * 64 / c.width + y * 80 / c.height);
                    p[2] = uint8_t(30 + x * 32 / c.width + y * 80 / c.height);
                } else {
                    p[0] = uint8_t(120 + random() % 40);
                    p[1] = uint8_t(60 + random() % 40);
                    p[2] = uint8_t(30 + random() % 40);
                }
            }
        FitOptions options;
        const std::vector<uint8_t> rgb = FitPicture(picture.View(), c.width, c.height, options);
        const FitFrame whole = WholeFrame(picture.View());
        const std::vector<uint8_t> diffused = GamePaletteMapper().MapPicture(picture.View(), whole, c.width, c.height, options);
        options.dither = DitherMode::Nearest;
        const std::vector<uint8_t> nearest = GamePaletteMapper().MapPicture(picture.View(), whole, c.width, c.height, options);
        const double diffusedError = BlurredError(rgb, diffused, c.width, c.height);
        const double nearestError = BlurredError(rgb, nearest, c.width, c.height);
        EXPECT_LT(diffusedError, c.most) << c.name;
        EXPECT_LT(diffusedError, 0.7 * nearestError) << c.name;
    }
}

// The strength's ends: 0 maps to the nearest entries, 1 is the diffusion
// a FitOptions has by default.
TEST(PictureMapping, DitherStrengthEnds) {
    Rgba picture = Filled(64, 80, RgbColour{});
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = uint8_t(90 + i % 97);
        picture.pixels[i + 1] = uint8_t(40 + i / 256 % 120);
    }
    FitOptions nearest;
    nearest.dither = DitherMode::Nearest;
    FitOptions full, none;
    none.strength = 0;
    full.strength = 1.0;
    const PaletteMapper& mapper = GamePaletteMapper();
    const FitFrame whole = WholeFrame(picture.View());
    EXPECT_EQ(mapper.MapPicture(picture.View(), whole, 64, 80, none), mapper.MapPicture(picture.View(), whole, 64, 80, nearest));
    EXPECT_EQ(mapper.MapPicture(picture.View(), whole, 64, 80, full),
              mapper.MapPicture(picture.View(), whole, 64, 80, FitOptions{}));
    EXPECT_NE(mapper.MapPicture(picture.View(), whole, 64, 80, full), mapper.MapPicture(picture.View(), whole, 64, 80, nearest));
}

// The luminance error of a face against its picture: the strongest bins of
// its power spectrum (Hann-windowed, the mean removed), each over the
// median of its ring of frequency, averaged over the strongest 0.1 %. 1 for
// an error without structure (a flat error among them).
double PatternScore(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& face, int width, int height) {
    const std::array<float, 256>& toLinear = LinearLevels();
    auto luminance = [&](uint8_t r, uint8_t g, uint8_t b) {
        return 0.2126729 * toLinear[r] + 0.7151522 * toLinear[g] + 0.0721750 * toLinear[b];
    };
    std::vector<double> error(face.size());
    double mean = 0;
    for (size_t i = 0; i < face.size(); ++i) {
        const RgbColour c = PaletteColour(face[i]);
        error[i] = luminance(c.r, c.g, c.b) - luminance(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        mean += error[i] / double(face.size());
    }
    constexpr double kPi = 3.14159265358979323846;
    auto hann = [&](int k, int n) { return 0.5 - 0.5 * std::cos(2 * kPi * (k + 0.5) / n); };
    // The transform along rows, then along columns, through tables of the
    // turns.
    auto turns = [&](int n) {
        std::vector<std::complex<double>> t(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) t[size_t(k)] = std::polar(1.0, -2 * kPi * k / n);
        return t;
    };
    const std::vector<std::complex<double>> across = turns(width), down = turns(height);
    std::vector<std::complex<double>> rows(face.size()), spectrum(face.size());
    for (int y = 0; y < height; ++y)
        for (int u = 0; u < width; ++u) {
            std::complex<double> sum;
            for (int x = 0; x < width; ++x)
                sum += (error[size_t(y * width + x)] - mean) * hann(x, width) * hann(y, height) * across[size_t(u * x % width)];
            rows[size_t(y * width + u)] = sum;
        }
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            std::complex<double> sum;
            for (int y = 0; y < height; ++y) sum += rows[size_t(y * width + u)] * down[size_t(v * y % height)];
            spectrum[size_t(v * width + u)] = sum;
        }
    std::vector<double> power(face.size());
    double total = 0;
    for (size_t i = 0; i < power.size(); ++i) total += power[i] = std::norm(spectrum[i]);
    if (total < 1e-18) return 1.0;
    auto ring = [&](int u, int v) {
        const double fu = double(u <= width / 2 ? u : u - width) / width, fv = double(v <= height / 2 ? v : v - height) / height;
        return int(std::lround(std::hypot(fu, fv) * std::min(width, height)));
    };
    std::map<int, std::vector<double>> rings;
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) rings[ring(u, v)].push_back(power[size_t(v * width + u)]);
    std::map<int, double> medians;
    for (auto& [r, values] : rings) {
        std::nth_element(values.begin(), values.begin() + ptrdiff_t(values.size() / 2), values.end());
        medians[r] = values[values.size() / 2];
    }
    const double floor = 1e-6 * total / double(power.size()) + 1e-30;
    std::vector<double> ratios;
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) ratios.push_back(power[size_t(v * width + u)] / (medians[ring(u, v)] + floor));
    std::sort(ratios.rbegin(), ratios.rend());
    const size_t count = std::max<size_t>(1, ratios.size() / 1000);
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += ratios[i];
    return sum / double(count);
}

// A flat colour beyond the palette's gamut comes out without a pattern (the
// other mappers make it one flat colour; their score is 1, the gate twice
// that), and so does a flat colour a transparent picture shows, at every
// size.
TEST(PictureMapping, FlatColoursOutsideTheGamutShowNoPattern) {
    const RgbColour colours[] = {{0, 0, 255}, {255, 0, 0}, {0, 200, 0}, {255, 0, 255}, {0, 255, 255}};
    for (const FaceSize size : kAllFaceSizes) {
        for (const RgbColour c : colours) {
            const Rgba picture = Filled(FaceWidth(size), FaceHeight(size), c);
            const std::vector<uint8_t> rgb = FitPicture(picture.View(), FaceWidth(size), FaceHeight(size), FitOptions{});
            const std::vector<uint8_t> face = MapPicture(picture.View(), size, FitOptions{});
            EXPECT_LE(PatternScore(rgb, face, FaceWidth(size), FaceHeight(size)), 2.0)
                << FaceWidth(size) << " " << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
        FitOptions onBlue;
        onBlue.background = RgbColour{0, 0, 255};
        const Rgba clear = Filled(100, 100, RgbColour{255, 255, 0}, 0);
        const std::vector<uint8_t> rgb = FitPicture(clear.View(), FaceWidth(size), FaceHeight(size), onBlue);
        EXPECT_LE(PatternScore(rgb, MapPicture(clear.View(), size, onBlue), FaceWidth(size), FaceHeight(size)), 2.0)
            << FaceWidth(size);
    }
}

namespace {

// The mean step of the row-mean luminance error from each row to the next,
// over random smooth gradients of a size.
std::vector<double> GradientRowSteps(FaceSize size, int gradients) {
    const std::array<float, 256>& toLinear = LinearLevels();
    const int width = FaceWidth(size), height = FaceHeight(size);
    std::vector<double> steps(size_t(height - 1), 0.0);
    std::mt19937 random(29);
    for (int n = 0; n < gradients; ++n) {
        RgbColour from{uint8_t(random()), uint8_t(random()), uint8_t(random())};
        RgbColour to{uint8_t(random()), uint8_t(random()), uint8_t(random())};
        const double angle = double(random() % 6283) / 1000.0;
        Rgba picture = Filled(width, height, RgbColour{});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double t = 0.5 + 0.5 * (std::cos(angle) * (x - width / 2.0) / width + std::sin(angle) * (y - height / 2.0) / height);
                uint8_t* p = &picture.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                p[0] = uint8_t(std::lround(from.r + (to.r - from.r) * t));
                p[1] = uint8_t(std::lround(from.g + (to.g - from.g) * t));
                p[2] = uint8_t(std::lround(from.b + (to.b - from.b) * t));
            }
        const std::vector<uint8_t> face = MapPicture(picture.View(), size, FitOptions{});
        std::vector<double> rowMean(size_t(height), 0.0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                const RgbColour c = PaletteColour(face[i]);
                const uint8_t* p = &picture.pixels[i * 4];
                rowMean[size_t(y)] += (0.2126729 * (toLinear[c.r] - toLinear[p[0]]) + 0.7151522 * (toLinear[c.g] - toLinear[p[1]]) +
                                       0.0721750 * (toLinear[c.b] - toLinear[p[2]])) / width;
            }
        for (int y = 0; y + 1 < height; ++y) steps[size_t(y)] += std::fabs(rowMean[size_t(y + 1)] - rowMean[size_t(y)]);
    }
    return steps;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

// No row of a smooth gradient stands out: over many random gradients of a
// size, the mean step of the row-mean error from each row to the next is
// nowhere much above its median over the rows (bands diffused apart, a
// first row diffused afresh, or a refinement that visits some rows earlier
// than others in the order every picture of the size shares, would show as
// such a row: 1.21 here for an order shuffled whole).
TEST(PictureMapping, GradientsShowNoSeam) {
    for (const FaceSize size : {FaceSize::Small, FaceSize::Tiny}) {
        const int width = FaceWidth(size), height = FaceHeight(size);
        const std::vector<double> steps = GradientRowSteps(size, 400);
        const double median = Median(steps);
        for (int y = 0; y + 1 < height; ++y) EXPECT_LE(steps[size_t(y)], 1.18 * median) << width << "x" << height << " row " << y + 1;
    }
}

// The first rows of a large face start from errors diffused over mirrored
// rows above them: they step from row to row as any other rows do, where
// a diffusion started afresh (or warmed for a row or two) shows a seam
// along the top.
TEST(PictureMapping, LargeGradientsShowNoSeamAlongTheTop) {
    const std::vector<double> steps = GradientRowSteps(FaceSize::Large, 120);
    const double median = Median(steps);
    for (int y = 0; y < 4; ++y) EXPECT_LE(steps[size_t(y)], 1.25 * median) << "row " << y + 1;
}

// A diffusion of strength 0 is the nearest colours; strength in between
// and the draft (without the refinement) choose only usable entries.
TEST(PictureMapping, StrengthZeroIsTheNearestColours) {
    Rgba picture = Filled(150, 130, RgbColour{});
    std::mt19937 random(17);
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) picture.pixels[i + size_t(c)] = uint8_t(40 + (i / 4 % 150) + random() % 30 + 20 * c);
    for (const FaceSize size : kAllFaceSizes) {
        FitOptions nearest;
        nearest.dither = DitherMode::Nearest;
        FitOptions none;
        none.strength = 0;
        EXPECT_EQ(MapPicture(picture.View(), size, none), MapPicture(picture.View(), size, nearest)) << FaceWidth(size);
        const std::vector<uint8_t> rgb = FitPicture(picture.View(), FaceWidth(size), FaceHeight(size), FitOptions{});
        std::vector<uint8_t> direct(rgb.size() / 3);
        MapNearest(rgb.data(), direct.size(), direct.data());
        EXPECT_EQ(MapPicture(picture.View(), size, none), direct);
        for (const double strength : {0.3, 1.0})
            for (const bool draft : {false, true}) {
                FitOptions options;
                options.strength = strength;
                options.draft = draft;
                for (const uint8_t index : MapPicture(picture.View(), size, options))
                    ASSERT_TRUE(index != 0 && index != 255) << strength << draft;
            }
    }
}

}  // namespace
}  // namespace morvex
