/*
 * Places the frame by dividing the output size by one scale for both axes, so it keeps the
 * output's proportions, then centring, shifting and bounding it in picture pixels.
 */
#include "picture/FitGeometry.h"

#include <algorithm>
#include <cmath>

namespace morvex {

FitFrame ComputeFitFrame(int pictureWidth, int pictureHeight, int outWidth, int outHeight, const FitOptions& options) {
    FitFrame frame;
    // Sizes of zero or less return the default frame before anything is divided by them.
    if (pictureWidth <= 0 || pictureHeight <= 0 || outWidth <= 0 || outHeight <= 0) return frame;
    const double sx = double(outWidth) / pictureWidth, sy = double(outHeight) / pictureHeight;
    // A 200 x 100 picture for a 50 x 50 output has sx 0.25 and sy 0.5: Cover takes 0.5 and a 100 x
    // 100 frame, Contain 0.25 and a 200 x 200 one.
    const double scale = (options.fit == FitMode::Cover ? std::max(sx, sy) : std::min(sx, sy)) *
                         std::clamp(options.zoom, kMinZoom, kMaxZoom);
    frame.width = outWidth / scale;
    frame.height = outHeight / scale;
    double cx = pictureWidth / 2.0 + options.offsetX, cy = pictureHeight / 2.0 + options.offsetY;
    // Bounding the centre alone lets the frame reach past the picture, yet never leave it
    // altogether.
    if (options.fit == FitMode::Contain) {
        cx = std::clamp(cx, 0.0, double(pictureWidth));
        cy = std::clamp(cy, 0.0, double(pictureHeight));
    }
    frame.x = cx - frame.width / 2;
    frame.y = cy - frame.height / 2;
    if (options.fit == FitMode::Cover) {
        // Inside the picture where the frame fits, centred where it does not.
        auto keep = [](double start, double length, int total) {
            return length <= total ? std::clamp(start, 0.0, total - length) : (total - length) / 2;
        };
        frame.x = keep(frame.x, frame.width, pictureWidth);
        frame.y = keep(frame.y, frame.height, pictureHeight);
    }
    // The unmoved, unzoomed frame of a picture of the face's own size is the
    // picture itself, exactly.
    if (std::fabs(frame.width - outWidth) < 1e-9 && std::fabs(frame.height - outHeight) < 1e-9 &&
        std::fabs(frame.x) < 1e-9 && std::fabs(frame.y) < 1e-9) {
        frame = FitFrame{0, 0, double(outWidth), double(outHeight)};
    }
    return frame;
}

}  // namespace morvex
