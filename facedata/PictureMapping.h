// Turning a true-colour picture of any size into one face image: fitting
// (cover or contain, offset and zoom), downscaling in linear light and
// mapping onto the game's palette, with or without error diffusion.
// Everything here is a pure function of its arguments.
#pragma once

#include <cstdint>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {

// A picture as 8-bit red, green, blue, alpha, rows top to bottom, nothing
// between rows (straight, not premultiplied, alpha).
struct RgbaPicture {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // width * height * 4 bytes
};

enum class FitMode { Cover, Contain };
enum class DitherMode { Nearest, Diffuse };

struct RgbColour {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

struct FitOptions {
    FitMode fit = FitMode::Cover;
    DitherMode dither = DitherMode::Diffuse;
    // Fills the letterbox of Contain and shows through transparent pixels.
    RgbColour background{0, 0, 0};
    // 1 shows the frame Cover or Contain makes; 2 shows half as much of the picture.
    double zoom = 1.0;
    // The frame's shift from the picture's centre, in picture pixels.
    double offsetX = 0.0;
    double offsetY = 0.0;
};

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 32.0;

// The part of the picture that becomes the face, in picture pixels (it may
// reach beyond the picture: that part shows the background). Cover keeps
// the frame inside the picture wherever it fits.
struct FitFrame {
    double x = 0, y = 0, width = 0, height = 0;
};
FitFrame ComputeFitFrame(int pictureWidth, int pictureHeight, int outWidth, int outHeight, const FitOptions& options);

// The fitted true-colour picture (red, green, blue per pixel), as the
// mapping sees it; for previews and for judging the mapping.
std::vector<uint8_t> FitPicture(const RgbaPicture& picture, int outWidth, int outHeight, const FitOptions& options);

// The face image of outWidth x outHeight palette indices (1-254; 0, the
// game's key colour, and 255, a copy of 254, are never chosen). Empty when
// the picture is empty.
std::vector<uint8_t> MapPicture(const RgbaPicture& picture, int outWidth, int outHeight, const FitOptions& options);
inline std::vector<uint8_t> MapPicture(const RgbaPicture& picture, FaceSize size, const FitOptions& options) {
    return MapPicture(picture, FaceWidth(size), FaceHeight(size), options);
}

// Maps true-colour pixels (red, green, blue) one by one onto the nearest
// palette entry, without fitting or diffusion.
void MapNearest(const uint8_t* rgb, size_t pixelCount, uint8_t* out);

// The palette entry closest to the colour by CIEDE2000, entries 1-254.
uint8_t NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b);

// CIEDE2000 colour difference of two sRGB colours, and of two CIELAB colours.
double ColourDifference(RgbColour a, RgbColour b);
double ColourDifferenceLab(double l1, double a1, double b1, double l2, double a2, double b2);

}  // namespace morvex
