// sRGB, linear light and CIELAB, and the CIEDE2000 difference: the one set
// of colour conversions every part of the mapping uses.
#pragma once

#include <array>
#include <cstdint>

namespace morvex {

struct RgbColour {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

struct LabColour {
    double L = 0, a = 0, b = 0;
};

// The linear light of each 8-bit sRGB level, from 0 to 1.
const std::array<float, 256>& LinearLevels();
double SrgbToLinear(double encoded);  // both from 0 to 1
// Linear light (clamped to 0-1) back to the nearest 8-bit sRGB level.
uint8_t LinearToSrgbLevel(float linear);

// CIELAB (D65 white) of linear sRGB red, green, blue, and of 8-bit sRGB.
LabColour LabFromLinear(double r, double g, double b);
LabColour LabFromSrgb(RgbColour c);

// CIEDE2000 colour difference of two CIELAB colours, and of two sRGB colours.
double DeltaE2000(const LabColour& p, const LabColour& q);
double ColourDifference(RgbColour a, RgbColour b);

}  // namespace morvex
