// A contact sheet: the faces of one size in a grid, each under its label,
// as one image of palette indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {

struct SheetFace {
    std::string label;     // "[000]"; digits and brackets are drawn
    const uint8_t* image;  // the face's pixels, or null for an empty cell
};

struct SheetImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // palette indices, top row first
};

// The number of columns used when none is asked for: a sheet about 1900
// pixels wide.
int DefaultSheetColumns(FaceSize size);

// The width and height of the sheet of that many faces (a reader checks a
// sheet it is given against them).
struct SheetSize {
    int width = 0;
    int height = 0;
};
SheetSize ContactSheetSize(int faces, FaceSize size, int columns);

SheetImage MakeContactSheet(const std::vector<SheetFace>& faces, FaceSize size, int columns);

// Sheets one above the other, in order, on the sheets' background; a sheet
// narrower than the widest keeps to the left.
SheetImage StackSheets(const std::vector<SheetImage>& sheets);

}  // namespace morvex
