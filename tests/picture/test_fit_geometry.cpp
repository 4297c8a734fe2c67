// Where the fitting rule places a face's frame on a picture, and how that
// frame is carried into the pixels of a part decoded reduced.
#include <gtest/gtest.h>

#include "picture/FitGeometry.h"
#include "picture/FittingPicture.h"

namespace morvex {
namespace {

TEST(FitGeometry, FitFrames) {
    struct Case {
        const char* name;
        int w, h;
        FitOptions options;
        FitFrame expected;
    };
    FitOptions contain;
    contain.fit = FitMode::Contain;
    FitOptions zoomed;
    zoomed.zoom = 2;
    FitOptions pushedRight;
    pushedRight.offsetX = 1000;  // cover keeps the frame inside the picture
    FitOptions containPushed = contain;
    containPushed.offsetY = 30;
    const Case cases[] = {
        {"cover wide", 480, 240, FitOptions{}, {120, 0, 240, 240}},
        {"cover tall", 100, 400, FitOptions{}, {0, 150, 100, 100}},
        {"contain wide", 480, 240, contain, {0, -120, 480, 480}},
        {"zoom 2", 480, 480, zoomed, {120, 120, 240, 240}},
        {"cover pushed to the edge", 480, 240, pushedRight, {240, 0, 240, 240}},
        {"contain moved", 480, 240, containPushed, {0, -90, 480, 480}},
    };
    for (const Case& c : cases) {
        const FitFrame f = ComputeFitFrame(c.w, c.h, 240, 240, c.options);
        EXPECT_NEAR(f.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(f.y, c.expected.y, 1e-9) << c.name;
        EXPECT_NEAR(f.width, c.expected.width, 1e-9) << c.name;
        EXPECT_NEAR(f.height, c.expected.height, 1e-9) << c.name;
    }
}

// A part decoded from (100, 50) on, every decoded pixel standing for 4.
TEST(FitGeometry, AFrameInADecodedPartIsTheSameFrame) {
    const FitFrame frame{300, 250, 800, 400};
    const FitFrame part = picture::FrameInPart(frame, picture::PixelRect{100, 50, 1200, 800}, 4);
    EXPECT_DOUBLE_EQ(part.x, 50);
    EXPECT_DOUBLE_EQ(part.y, 50);
    EXPECT_DOUBLE_EQ(part.width, 200);
    EXPECT_DOUBLE_EQ(part.height, 100);
    const FitFrame whole = picture::FrameInPart(frame, picture::PixelRect{0, 0, 2000, 1000}, 1);
    EXPECT_EQ(whole.x, frame.x);
    EXPECT_EQ(whole.width, frame.width);
}

}  // namespace
}  // namespace morvex
