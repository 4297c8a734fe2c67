/*
 * Turns a wanted zoom and offset into ones the frame can really take, and measures how much the
 * picture is then enlarged. Both go through ComputeFitFrame, so they describe the same frame.
 */
#include "ui/FitFrame.h"

#include <algorithm>

namespace morvex::ui::fit {

namespace {
// Enlarging by less than one per cent is not worth a word.
constexpr double kScaleTolerance = 0.01;
}  // namespace

double MinimumZoom(FitMode fit) { return fit == FitMode::Cover ? 1.0 : kMinContainZoom; }

FitOptions KeptFrame(int pictureWidth, int pictureHeight, FaceSize size, FitOptions options) {
    options.zoom = std::clamp(options.zoom, MinimumZoom(options.fit), kMaxZoom);
    if (pictureWidth <= 0 || pictureHeight <= 0) return options;
    const FitFrame frame = ComputeFitFrame(pictureWidth, pictureHeight, FaceWidth(size), FaceHeight(size), options);
    // The offset runs from the picture's centre to the frame's: a frame at x 30, 40 wide, on a
    // picture 80 wide gives 30 + 20 - 40 = 10.
    options.offsetX = frame.x + frame.width / 2 - pictureWidth / 2.0;
    options.offsetY = frame.y + frame.height / 2 - pictureHeight / 2.0;
    return options;
}

double FaceScale(int pictureWidth, int pictureHeight, FaceSize size, const FitOptions& options) {
    const FitFrame frame = ComputeFitFrame(pictureWidth, pictureHeight, FaceWidth(size), FaceHeight(size), options);
    return frame.width > 0 ? FaceWidth(size) / frame.width : 1.0;
}

bool Enlarges(double faceScale) { return faceScale > 1.0 + kScaleTolerance; }

}  // namespace morvex::ui::fit
