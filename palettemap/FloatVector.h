// The four-float vector the mapping works in, and the operations on it its parts share.
#pragma once

#include <cstring>

namespace morvex::detail {

// Four floats worked on at once (the compiler's vector extension: SSE on
// x86, NEON on ARM, plain code elsewhere): linear red, green, blue and 0.
using Float4 = float __attribute__((vector_size(16)));

inline float Dot3(Float4 a, Float4 b) {
    const Float4 p = a * b;
    return p[0] + p[1] + p[2];
}

// Eight floats: on processors with AVX2 one register (in the functions
// built for it, VectorPath.h), elsewhere two of Float4.
using Float8 = float __attribute__((vector_size(32)));

inline Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

// Inline always, so that each function built for a processor builds them
// its own way (no Float8 passes through a call, whose way of passing one
// would differ between the two).
#define MORVEX_VECTOR_INLINE inline __attribute__((always_inline))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

MORVEX_VECTOR_INLINE Float8 Load8(const float* p) {
    Float8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

MORVEX_VECTOR_INLINE void Store8(float* p, Float8 v) { std::memcpy(p, &v, sizeof v); }

MORVEX_VECTOR_INLINE Float4 Low4(Float8 v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }
MORVEX_VECTOR_INLINE Float4 High4(Float8 v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7); }
#pragma GCC diagnostic pop

// Whether any lane is below bound.
inline bool AnyBelow(Float4 v, float bound) {
    using Int4 = int __attribute__((vector_size(16)));
    const Int4 below = v < bound;
    const Int4 pairs = below | __builtin_shufflevector(below, below, 2, 3, 0, 1);
    return (pairs[0] | pairs[1]) != 0;
}

// The lane (0-7) of the least of eight values, the first of equals.
inline int LeastLane(Float4 a, Float4 b) {
    const Float4 low = a < b ? a : b;
    const Float4 pairs = __builtin_shufflevector(low, low, 1, 0, 3, 2);
    const Float4 low2 = low < pairs ? low : pairs;
    const Float4 halves = __builtin_shufflevector(low2, low2, 2, 3, 0, 1);
    const float least = low2[0] < halves[0] ? low2[0] : halves[0];
    // The first lane equal to it, from a bit a lane (without a branch a lane).
    using Int4 = int __attribute__((vector_size(16)));
    const Int4 inA = a == least, inB = b == least;
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) bits |= unsigned(inA[k] & 1) << k | unsigned(inB[k] & 1) << (4 + k);
    return bits ? __builtin_ctz(bits) : 0;  // none: a NaN
}

}  // namespace morvex::detail
