/*
 * Converts colours from 8-bit sRGB through linear light to CIELAB, and measures how far apart two
 * of them look. The per-level conversions read tables that are built once, on first use, and not
 * changed afterwards. Lab values come from the double table, while callers working in linear light
 * get the float one. ColourDifference runs the whole path: table lookup, matrix and white point,
 * Lab curve, then the CIEDE2000 formula.
 */
#include "palettemap/ColourSpace.h"

#include <algorithm>
#include <cmath>

namespace morvex {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// Linear light is kept as floats from 0 to 1; going back to 8 bits goes
// through a table fine enough to tell every 8-bit step apart near black.
constexpr int kToSrgbSteps = 1 << 14;

struct LevelTables {
    std::array<double, 256> toLinearExact{};
    std::array<float, 256> toLinear{};
    std::array<uint8_t, kToSrgbSteps + 1> toSrgb{};

    LevelTables() {
        for (int i = 0; i < 256; ++i) {
            toLinearExact[size_t(i)] = SrgbToLinear(i / 255.0);
            toLinear[size_t(i)] = float(toLinearExact[size_t(i)]);
        }
        // The loop includes its upper end, as linear 1.0 looks up entry 16384. Near black one step
        // moves the result by 12.92 * 255 / 16384, about 0.2 of a level, so no level is skipped.
        for (int i = 0; i <= kToSrgbSteps; ++i) {
            const double v = double(i) / kToSrgbSteps;
            const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            toSrgb[size_t(i)] = uint8_t(std::clamp(int(std::lround(s * 255.0)), 0, 255));
        }
    }
};

const LevelTables& Levels() {
    static const LevelTables tables;
    return tables;
}

double Pow7(double v) {
    const double v2 = v * v;
    return v2 * v2 * v2 * v;
}

// Takes b before a, as atan2 does, and returns radians from 0 up: b = -1, a = 0 gives 3 pi / 2,
// not -pi / 2. Grey has no hue and gets 0, which the mean hue in DeltaE2000 relies on.
double Hue(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = std::atan2(b, a);
    return h < 0 ? h + 2 * kPi : h;
}

}  // namespace

const std::array<float, 256>& LinearLevels() { return Levels().toLinear; }

double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

uint8_t LinearToSrgbLevel(float linear) {
    const float v = std::clamp(linear, 0.0f, 1.0f);
    return Levels().toSrgb[size_t(v * kToSrgbSteps + 0.5f)];
}

// Dividing x and z by the white point makes r = g = b = 1 come out as x = y = z = 1, hence L = 100
// with a and b near 0.
LabColour LabFromLinear(double r, double g, double b) {
    // sRGB primaries, D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // The straight part avoids the cube root's endless slope at 0. Both parts meet at 6/29 when t
    // is 216/24389, and t = 0 gives 16/116, so black has L = 0.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(x), fy = f(y), fz = f(z);
    return LabColour{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

LabColour LabFromSrgb(RgbColour c) {
    const std::array<double, 256>& linear = Levels().toLinearExact;
    return LabFromLinear(linear[c.r], linear[c.g], linear[c.b]);
}

double DeltaE2000(const LabColour& p, const LabColour& q) {
    constexpr double k25pow7 = 6103515625.0;  // 25^7
    const double pC = std::sqrt(p.a * p.a + p.b * p.b), qC = std::sqrt(q.a * q.a + q.b * q.b);
    const double cMean = 0.5 * (pC + qC);
    const double c7 = Pow7(cMean);
    // g falls from 0.5 for greys towards 0 for strong colours, so the a axis is stretched mainly
    // near grey.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + k25pow7)));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double c1 = std::sqrt(a1 * a1 + p.b * p.b), c2 = std::sqrt(a2 * a2 + q.b * q.b);
    const double h1 = Hue(p.b, a1), h2 = Hue(q.b, a2);
    const double dL = q.L - p.L;
    const double dC = c2 - c1;
    const double cc = c1 * c2;
    double dh = 0;
    if (cc != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 degrees is -340, which becomes +20.
        if (dh > kPi) dh -= 2 * kPi;
        else if (dh < -kPi) dh += 2 * kPi;
    }
    const double dH = 2.0 * std::sqrt(cc) * std::sin(dh / 2.0);
    const double lMean = 0.5 * (p.L + q.L);
    const double cpMean = 0.5 * (c1 + c2);
    // If either colour is grey its hue is 0, so the plain sum is already the other colour's hue
    // and must not be halved.
    double hMean = h1 + h2;
    if (cc != 0) {
        // Hues more than half a circle apart are averaged across 0: 350 and 20 degrees give (370 -
        // 360) / 2 = 5, and 10 and 340 give (350 + 360) / 2 = 355.
        if (std::fabs(h1 - h2) <= kPi) hMean = 0.5 * (h1 + h2);
        else if (h1 + h2 < 2 * kPi) hMean = 0.5 * (h1 + h2 + 2 * kPi);
        else hMean = 0.5 * (h1 + h2 - 2 * kPi);
    }
    // T's four cosines from one sine and cosine of the mean hue.
    const double c1h = std::cos(hMean), s1h = std::sin(hMean);
    // Double-angle and sum formulas; t then uses cos(h - 30), cos(2h), cos(3h + 6) and cos(4h -
    // 63), in degrees.
    const double c2h = 2 * c1h * c1h - 1, s2h = 2 * s1h * c1h;
    const double c3h = c2h * c1h - s2h * s1h, s3h = s2h * c1h + c2h * s1h;
    const double c4h = 2 * c2h * c2h - 1, s4h = 2 * s2h * c2h;
    constexpr double kCos30 = 0.86602540378443865, kSin30 = 0.5;
    constexpr double kCos6 = 0.99452189536827334, kSin6 = 0.10452846326765347;
    constexpr double kCos63 = 0.45399049973954675, kSin63 = 0.89100652418836786;
    const double t = 1.0 - 0.17 * (c1h * kCos30 + s1h * kSin30) + 0.24 * c2h + 0.32 * (c3h * kCos6 - s3h * kSin6) -
                     0.20 * (c4h * kCos63 + s4h * kSin63);
    const double hDeg = hMean / kDegree;
    // The angle peaks at 30 degrees for hue 275 and drops to about 11 at hue 300. It is kept in
    // radians for the sine below.
    const double dTheta = 30.0 * kDegree * std::exp(-((hDeg - 275.0) / 25.0) * ((hDeg - 275.0) / 25.0));
    const double cp7 = Pow7(cpMean);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + k25pow7));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    const double rt = -std::sin(2.0 * dTheta) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    // The cross term can be negative, so the sum is held at 0 or above to keep rounding from
    // giving the root a negative number.
    return std::sqrt(std::max(0.0, l * l + c * c + h * h + rt * c * h));
}

double ColourDifference(RgbColour a, RgbColour b) { return DeltaE2000(LabFromSrgb(a), LabFromSrgb(b)); }

}  // namespace morvex
