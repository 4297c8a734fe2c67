// The mapping's two vector paths (eight floats with AVX2, four otherwise)
// and the Linux and Windows builds give the same faces to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "facedata/Bitmap.h"
#include "palettemap/PictureMapping.h"
#include "palettemap/VectorPath.h"
#include "picture/FaceMapping.h"

namespace morvex {
namespace {

uint32_t Hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

// A photograph-like picture made without a library's random numbers: smooth
// colours beyond the palette's reach, ripples, grain, and a patch of one of
// the palette's own colours (which keeps its entry).
std::vector<uint8_t> Picture(int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    const uint8_t* own = BuiltInPalette() + 4 * 77;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const double u = double(x) / width, v = double(y) / height;
            const int grain = int(Hash(uint32_t(y * width + x)) % 25) - 12;
            const double ripple = 40 * std::sin(9 * u + 4 * v) * std::cos(7 * v);
            const double rgb[3] = {30 + 200 * u + ripple, 60 + 120 * v - ripple, 220 - 150 * u * v};
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(int(rgb[c]) + grain, 0, 255));
            p[3] = 255;
            if (x > width / 2 && x < width / 2 + width / 8 && y < height / 6) {
                p[0] = own[2];
                p[1] = own[1];
                p[2] = own[0];
            }
        }
    return rgba;
}

// FNV-1a of every face: large 1:1 and scaled, small and tiny scaled, at
// full strength and at half.
uint64_t FacesHash() {
    uint64_t hash = 14695981039346656037ull;
    const std::vector<uint8_t> whole = Picture(240, 240), other = Picture(173, 211);
    for (const float strength : {1.0f, 0.5f})
        for (const auto& [picture, size] : {std::pair{RgbaPicture{240, 240, whole.data()}, FaceSize::Large},
                                            std::pair{RgbaPicture{173, 211, other.data()}, FaceSize::Large},
                                            std::pair{RgbaPicture{173, 211, other.data()}, FaceSize::Small},
                                            std::pair{RgbaPicture{173, 211, other.data()}, FaceSize::Tiny}}) {
            FitOptions options;
            options.strength = strength;
            for (const uint8_t index : MapFacePicture(picture, size, options)) hash = (hash ^ index) * 1099511628211ull;
        }
    return hash;
}

struct WideVectorsRestored {
    ~WideVectorsRestored() { detail::SetWideVectors(true); }
};

TEST(VectorPath, BothPathsGiveTheSameFaces) {
    if (!detail::WideVectorsAvailable()) GTEST_SKIP() << "this processor has no AVX2: there is one path only";
    WideVectorsRestored restore;
    const uint64_t wide = FacesHash();
    detail::SetWideVectors(false);
    EXPECT_FALSE(detail::UseWideVectors());
    EXPECT_EQ(FacesHash(), wide);
}

// The same value on Linux and on Windows (MinGW-w64 under Wine), in every
// build and on either vector path. A change to what the mapping chooses
// changes it: the failure prints the new value.
TEST(VectorPath, TheFacesAreTheSameOnEveryBuild) {
    EXPECT_EQ(FacesHash(), 254328944533888031ull);
}

}  // namespace
}  // namespace morvex
