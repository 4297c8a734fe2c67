// CIELAB and CIEDE2000 in floats, four colours at once: what error
// diffusion decides each pixel's entry by. Inline, as each pixel waits for
// its neighbour's decision: the two halves of a cell's candidates are
// worked on side by side, and no call stands between them.
#pragma once

#include <cmath>
#include <cstdint>

#include "palettemap/FloatVector.h"

namespace morvex::detail {

// XYZ of linear sRGB, each row divided by the D65 white's.
inline constexpr double kLinearToXyz[3][3] = {{0.4124564 / 0.95047, 0.3575761 / 0.95047, 0.1804375 / 0.95047},
                                              {0.2126729, 0.7151522, 0.0721750},
                                              {0.0193339 / 1.08883, 0.1191920 / 1.08883, 0.9503041 / 1.08883}};

namespace ciede2000 {

using Int4 = int32_t __attribute__((vector_size(16)));

// The cube root of each lane (all at least 216 / 24389): from a guess
// made of the float's bits (within 4 %), two Newton steps (within 1e-6).
inline Float4 Cbrt4(Float4 v) {
    Float4 r = Float4(Int4(v) / 3 + 709921077);
    for (int i = 0; i < 2; ++i) r = (2.0f * r + v / (r * r)) * (1.0f / 3);
    return r;
}

inline Float4 Sqrt4(Float4 v) {
#if defined(__SSE__)
    return Float4(__builtin_ia32_sqrtps(v));
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// 1 / sqrt(v) (v above 0), and 1 / v: the processor's estimates (12 bits)
// and a Newton step (22 bits), several times quicker than a root or a
// quotient.
inline Float4 InverseSqrt4(Float4 v) {
#if defined(__SSE__)
    const Float4 y = Float4(__builtin_ia32_rsqrtps(v));
    return y * (1.5f - 0.5f * v * y * y);
#else
    return Float4{1 / std::sqrt(v[0]), 1 / std::sqrt(v[1]), 1 / std::sqrt(v[2]), 1 / std::sqrt(v[3])};
#endif
}

inline Float4 Inverse4(Float4 v) {
#if defined(__SSE__)
    const Float4 y = Float4(__builtin_ia32_rcpps(v));
    return y * (2.0f - v * y);
#else
    return 1.0f / v;
#endif
}

// CIEDE2000's sqrt(c^7 / (c^7 + 25^7)) of a chroma c.
inline Float4 ChromaShare(Float4 c) {
    const Float4 c3 = c * c * c, c7 = c3 * c3 * c;
    return c7 * InverseSqrt4(c7 * (c7 + 6103515625.0f) + 1e-30f);
}

inline Float4 Select(Float4 mask, Float4 a, Float4 b) {
    return Float4((Int4(mask) & Int4(a)) | (~Int4(mask) & Int4(b)));
}

// atan2 to about 1e-4 radians, for the hue's distance from the blues.
inline Float4 Atan2(Float4 y, Float4 x) {
    const Float4 ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const Float4 big = ax > ay ? ax : ay, small = ax > ay ? ay : ax;
    const Float4 t = small * Inverse4(big + 1e-30f), t2 = t * t;
    Float4 r = ((((-0.0464964749f * t2 + 0.15931422f) * t2 - 0.327622764f) * t2 + 0.999787841f) * t);
    r = Select(Float4(ay > ax), 1.57079637f - r, r);
    r = Select(Float4(x < 0), 3.14159274f - r, r);
    return Select(Float4(y < 0), -r, r);
}

}  // namespace ciede2000

// Four colours' CIELAB lightness, a, b and chroma, a colour a lane.
struct Lab4 {
    Float4 L, a, b, C;
};

// CIELAB lightness, a, b and chroma of one linear colour (clamped to 0-1).
inline Float4 LabOfLinear(Float4 linear) {
    const Float4 none{}, full{1, 1, 1, 0};
    const Float4 c = linear < none ? none : linear > full ? full : linear;
    auto column = [](int j) {
        return Float4{float(kLinearToXyz[0][j]), float(kLinearToXyz[1][j]), float(kLinearToXyz[2][j]), 0};
    };
    const Float4 t = column(0) * c[0] + column(1) * c[1] + column(2) * c[2];
    constexpr float kDark = 216.0f / 24389.0f;
    const Float4 bright = ciede2000::Cbrt4(t > kDark ? t : Float4{} + kDark);
    const Float4 dark = (24389.0f / 27.0f * t + 16.0f) * (1.0f / 116.0f);
    const Float4 f = t > kDark ? bright : dark;
    const float a = 500.0f * (f[0] - f[1]), b = 200.0f * (f[1] - f[2]);
    return Float4{116.0f * f[1] - 16.0f, a, b, std::sqrt(a * a + b * b)};
}

// The same colour in every lane.
inline Lab4 Broadcast(Float4 lab) {
    return Lab4{Float4{} + lab[0], Float4{} + lab[1], Float4{} + lab[2], Float4{} + lab[3]};
}

// Squared CIEDE2000 of four pairs of colours (CIELAB and chroma), a pair a
// lane.
inline Float4 SquaredDifference4(const Lab4& one, const Lab4& other) {
    using namespace ciede2000;
    const Float4 L1 = one.L, a1 = one.a, b1 = one.b, C1 = one.C;
    const Float4 L2 = other.L, a2 = other.a, b2 = other.b, C2 = other.C;
    const Float4 meanC = 0.5f * (C1 + C2);
    const Float4 stretch = 1.0f + 0.5f * (1.0f - ChromaShare(meanC));
    const Float4 pa = stretch * a1, qa = stretch * a2;
    const Float4 pc = Sqrt4(pa * pa + b1 * b1), qc = Sqrt4(qa * qa + b2 * b2);
    const Float4 dL = L2 - L1, dC = qc - pc;
    const Float4 da = qa - pa, db = b2 - b1;
    const Float4 dH2 = da * da + db * db - dC * dC;
    const Float4 dH = Sqrt4(dH2 > 0 ? dH2 : 0) * Select(Float4(pa * b2 - qa * b1 < 0), Float4{} - 1.0f, Float4{} + 1.0f);
    // SL = 1 + 0.015 l50 / root = lightnessOver / root.
    const Float4 meanL = 0.5f * (L1 + L2) - 50.0f;
    const Float4 l50 = meanL * meanL;
    const Float4 root = Sqrt4(20.0f + l50), lightnessOver = root + 0.015f * l50;
    const Float4 meanCp = 0.5f * (pc + qc);
    // The mean hue: the bisector of the two hues, each colour's (a, b)
    // weighted by the other's chroma (either colour alone when the other
    // is grey).
    const Float4 pGrey = Float4(pc <= 1e-6f), qGrey = Float4(qc <= 1e-6f);
    const Float4 pw = Select(pGrey, Float4{}, Select(qGrey, Float4{} + 1.0f, qc)),
                 qw = Select(qGrey, Float4{}, Select(pGrey, Float4{} + 1.0f, pc));
    const Float4 ux0 = pa * pw + qa * qw, uy0 = b1 * pw + b2 * qw;
    const Float4 un2 = ux0 * ux0 + uy0 * uy0;
    const Float4 scale = pc * pw + qc * qw;
    const Float4 ok = Float4(un2 > 2.5e-13f * scale * scale && scale > 0);
    const Float4 inverse = InverseSqrt4(un2 + 1e-30f);
    const Float4 c1h = Select(ok, ux0 * inverse, Float4{} + 1.0f), s1h = Select(ok, uy0 * inverse, Float4{});
    const Float4 c2h = 2 * c1h * c1h - 1, s2h = 2 * s1h * c1h;
    const Float4 c3h = c2h * c1h - s2h * s1h, s3h = s2h * c1h + c2h * s1h;
    const Float4 c4h = 2 * c2h * c2h - 1, s4h = 2 * s2h * c2h;
    constexpr float kCos30 = 0.866025404f, kSin30 = 0.5f, kCos6 = 0.994521895f, kSin6 = 0.104528463f;
    constexpr float kCos63 = 0.453990500f, kSin63 = 0.891006524f;
    const Float4 t = 1.0f - 0.17f * (c1h * kCos30 + s1h * kSin30) + 0.24f * c2h + 0.32f * (c3h * kCos6 - s3h * kSin6) -
                     0.20f * (c4h * kCos63 + s4h * kSin63);
    const Float4 sc = 1.0f + 0.045f * meanCp, sh = 1.0f + 0.015f * meanCp * t;
    // The rotation of blues: the hue's distance from 275 degrees.
    constexpr float kCos275 = 0.0871557427f, kSin275 = -0.996194698f;
    const Float4 off = Atan2(s1h * kCos275 - c1h * kSin275, c1h * kCos275 + s1h * kSin275) * (180.0f / 3.14159265f / 25.0f);
    // exp(-off^2), closely enough: (1 + off^2 / 16)^-16.
    Float4 bell = 1.0f + off * off * (1.0f / 16);
    bell = bell * bell;
    bell = bell * bell;
    bell = bell * bell;
    bell = Inverse4(bell * bell);
    const Float4 twoTheta = (60.0f * 3.14159265f / 180.0f) * bell, tt = twoTheta * twoTheta;
    const Float4 sine = twoTheta * (1.0f - tt * (1.0f / 6 - tt * (1.0f / 120 - tt / 5040)));
    const Float4 rt = -sine * 2.0f * ChromaShare(meanCp);
    // One quotient for the three weights.
    const Float4 shared = 1.0f / (lightnessOver * sc * sh);
    const Float4 l = dL * root * sc * sh * shared, c = dC * lightnessOver * sh * shared,
                 h = dH * lightnessOver * sc * shared;
    return l * l + c * c + h * h + rt * c * h;
}

}  // namespace morvex::detail
