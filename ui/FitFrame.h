// The fitting dialog's rules for the frame that becomes the face: how far it
// may zoom, where it may go, and how much it enlarges the picture.
#pragma once

#include "facedata/FaceFormat.h"
#include "picture/FitGeometry.h"

namespace morvex::ui::fit {

// Contain may zoom out until the picture is an eighth of the face.
inline constexpr double kMinContainZoom = 1.0 / 8;

// Cover never zooms out beyond the frame that just fills the face, so its
// frame always fits inside the picture and the face has no bars.
double MinimumZoom(FitMode fit);

// The options with the zoom within the fit's bounds and the offset where the
// frame really is: a cover frame inside the picture, a contain frame's
// centre on it. So a frame pushed against an edge moves back at once.
FitOptions KeptFrame(int pictureWidth, int pictureHeight, FaceSize size, FitOptions options);

// Face pixels per picture pixel: above 1 the picture is enlarged.
double FaceScale(int pictureWidth, int pictureHeight, FaceSize size, const FitOptions& options);

// Whether that scale enlarges the picture by a per cent or more.
bool Enlarges(double faceScale);

}  // namespace morvex::ui::fit
