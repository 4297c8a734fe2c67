// Where a face's frame lies on a picture: the rule for fitting a picture
// into a face (cover or contain, zoomed and moved) that the fitting dialog,
// the batch import and the reduced decodes all place their frame by. The
// frame is computed here once, in the picture's pixels, and handed to the
// palette mapping as its source rectangle.
#pragma once

#include "palettemap/PictureMapping.h"

namespace morvex {

enum class FitMode { Cover, Contain };

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 32.0;

// How a face is fitted from a picture, and mapped.
struct FitOptions : MappingOptions {
    FitMode fit = FitMode::Cover;
    // 1 shows the frame Cover or Contain makes; 2 shows half as much of the picture.
    double zoom = 1.0;
    // The frame's shift from the picture's centre, in picture pixels.
    double offsetX = 0.0;
    double offsetY = 0.0;
};

// The frame the options place on a picture for an image of outWidth x
// outHeight. Cover keeps the frame inside the picture wherever it fits.
FitFrame ComputeFitFrame(int pictureWidth, int pictureHeight, int outWidth, int outHeight, const FitOptions& options);

}  // namespace morvex
