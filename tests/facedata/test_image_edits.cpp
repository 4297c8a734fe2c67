/*
 * Checks the in-place flips and the small-to-tiny reduction on generated pixels. Each test copies
 * the pixels before the edit under test and compares the result with that copy, either whole or
 * through the mirrored or doubled index.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facedata/ImageEdits.h"

namespace morvex {
namespace {

// The factor 7 gives any 256 neighbouring bytes different values, and i / 256 shifts each later
// run, so rows 256 bytes apart differ too: index 0 holds 0 and index 256 holds 1, where i * 7
// alone would give 0 for both.
std::vector<uint8_t> Numbered(FaceSize size) {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + i / 256);
    return image;
}

TEST(ImageEdits, FlippingTwiceGivesTheImageBack) {
    for (FaceSize size : kAllFaceSizes) {
        const std::vector<uint8_t> before = Numbered(size);
        std::vector<uint8_t> image = before;
        FlipHorizontal(image.data(), FaceWidth(size), FaceHeight(size));
        // Without this, a flip that does nothing would pass the round trip.
        EXPECT_NE(image, before);
        FlipHorizontal(image.data(), FaceWidth(size), FaceHeight(size));
        EXPECT_EQ(image, before);
        FlipVertical(image.data(), FaceWidth(size), FaceHeight(size));
        EXPECT_NE(image, before);
        FlipVertical(image.data(), FaceWidth(size), FaceHeight(size));
        EXPECT_EQ(image, before);
    }
}

TEST(ImageEdits, FlipsMoveRowsAndColumnsToTheirMirrors) {
    // The small image's rows 0/79 and 39/40 swap; the tiny one's 19/20.
    struct Case { FaceSize size; int rowA; int rowB; };
    for (Case c : {Case{FaceSize::Small, 0, 79}, Case{FaceSize::Small, 39, 40}, Case{FaceSize::Tiny, 19, 20},
                   Case{FaceSize::Large, 0, 239}}) {
        const int w = FaceWidth(c.size);
        const std::vector<uint8_t> before = Numbered(c.size);
        std::vector<uint8_t> image = before;
        FlipVertical(image.data(), w, FaceHeight(c.size));
        EXPECT_TRUE(std::equal(image.begin() + c.rowA * w, image.begin() + (c.rowA + 1) * w, before.begin() + c.rowB * w));
        // Comparing both directions catches a row copied over its mirror instead of swapped with
        // it.
        EXPECT_TRUE(std::equal(image.begin() + c.rowB * w, image.begin() + (c.rowB + 1) * w, before.begin() + c.rowA * w));
    }
    std::vector<uint8_t> small = Numbered(FaceSize::Small);
    const std::vector<uint8_t> before = small;
    FlipHorizontal(small.data(), 64, 80);
    for (int row : {0, 41, 79})
        for (int col : {0, 31, 32, 63}) EXPECT_EQ(small[row * 64 + col], before[row * 64 + 63 - col]);
}

TEST(ImageEdits, TinyTakesTheTopLeftOfEachBlockAfterAMirror) {
    std::vector<uint8_t> small = Numbered(FaceSize::Small);
    // The order shows in the result: tiny column 0 comes from original column 63, while shrinking
    // first and mirroring afterwards would put column 62 there.
    FlipHorizontal(small.data(), 64, 80);
    const std::vector<uint8_t> mirrored = small;
    std::vector<uint8_t> tiny(size_t(kTinyPixelBytes), 0);
    MakeTinyFromSmall(small.data(), tiny.data());
    EXPECT_EQ(small, mirrored);  // the small image stays
    // Tiny pixel (1, 1), index 33, must equal mirrored index 130.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 32; ++c) ASSERT_EQ(tiny[r * 32 + c], mirrored[(2 * r) * 64 + 2 * c]) << r << "," << c;
}

}  // namespace
}  // namespace morvex
