/*
 * Lays out faces in a grid of equal cells and paints them into one buffer of palette indices. The
 * size calculation and the painting share the same column clamp and cell measures, so every face
 * lands inside the buffer; the copying of face rows does not check bounds and depends on that.
 * Labels come from a small built-in font and are clipped pixel by pixel.
 */
#include "drawing/ContactSheet.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace morvex {
namespace {

constexpr uint8_t kSheetBackground = 1;  // black
constexpr uint8_t kLabelColour = 254;    // near white
constexpr int kGap = 4;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kSheetWidthGoal = 1900;

// 5 x 7 glyphs, one row a byte, the leftmost pixel in bit 4.
struct Glyph {
    char c;
    std::array<uint8_t, kGlyphHeight> rows;
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}}, {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Labels are drawn twice as big over large faces.
int LabelScale(FaceSize size) { return size == FaceSize::Large ? 2 : 1; }
int CellWidth(FaceSize size) { return FaceWidth(size) + kGap; }
// The three gaps lie above the label, between label and face, and below the face.
int CellHeight(FaceSize size) { return FaceHeight(size) + kGlyphHeight * LabelScale(size) + 3 * kGap; }
// The columns a sheet of that many faces has: at least one, and no more
// than it has faces.
int SheetColumns(int faces, int columns) { return std::max(1, std::min(columns, std::max(1, faces))); }

void DrawLabel(SheetImage& sheet, const std::string& text, int centreX, int top, int scale) {
    const int advance = (kGlyphWidth + 1) * scale;
    // The last glyph needs no space after it, so one scale is taken off: "[000]" at scale 2 is 5 *
    // 12 - 2 = 58 pixels wide and starts 29 left of centreX.
    const int textWidth = int(text.size()) * advance - scale;
    int x = centreX - textWidth / 2;
    for (char c : text) {
        if (const Glyph* glyph = FindGlyph(c)) {
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col) {
                    // 0x10 >> col walks from bit 4 down to bit 0, so a row of 0x11 lights columns
                    // 0 and 4.
                    if (!(glyph->rows[size_t(row)] & (0x10 >> col))) continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            // A label is not cut to its cell: a long one runs into its neighbours
                            // and is clipped only at the sheet's edges.
                            const int px = x + col * scale + dx, py = top + row * scale + dy;
                            if (px >= 0 && px < sheet.width && py >= 0 && py < sheet.height)
                                sheet.pixels[size_t(py) * size_t(sheet.width) + size_t(px)] = kLabelColour;
                        }
                }
        }
        // A character without a glyph still takes up its place, as a blank.
        x += advance;
    }
}

}  // namespace

// Rounded down, but at least one column even if a single cell is wider than the goal.
int DefaultSheetColumns(FaceSize size) { return std::max(1, kSheetWidthGoal / CellWidth(size)); }

SheetSize ContactSheetSize(int faces, FaceSize size, int columns) {
    columns = SheetColumns(faces, columns);
    // Rounded up, so a part-filled last row counts: 7 faces in 3 columns need (7 + 2) / 3 = 3
    // rows.
    const int rows = faces <= 0 ? 0 : (faces + columns - 1) / columns;
    // Each cell has its gap on the left, so one more closes the right edge. With no faces the
    // sheet is still one cell wide and one pixel high.
    return SheetSize{columns * CellWidth(size) + kGap, std::max(1, rows * CellHeight(size))};
}

SheetImage MakeContactSheet(const std::vector<SheetFace>& faces, FaceSize size, int columns) {
    SheetImage sheet;
    const SheetSize extent = ContactSheetSize(int(faces.size()), size, columns);
    // The same clamp as in ContactSheetSize; if the two differed, faces would be placed outside
    // the buffer.
    columns = SheetColumns(int(faces.size()), columns);
    sheet.width = extent.width;
    sheet.height = extent.height;
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), kSheetBackground);
    const int scale = LabelScale(size);
    for (size_t i = 0; i < faces.size(); ++i) {
        // With 3 columns, face 7 goes to column 7 % 3 = 1 and row 7 / 3 = 2, both counted from 0.
        const int left = kGap + int(i) % columns * CellWidth(size);
        const int top = int(i) / columns * CellHeight(size) + kGap;
        DrawLabel(sheet, faces[i].label, left + FaceWidth(size) / 2, top, scale);
        // An empty cell keeps its label and shows the background below it.
        if (!faces[i].image) continue;
        const int faceTop = top + kGlyphHeight * scale + kGap;
        // Copied row by row because a sheet row is longer than a face row; image must hold
        // FaceWidth times FaceHeight bytes.
        for (int y = 0; y < FaceHeight(size); ++y)
            std::memcpy(&sheet.pixels[size_t(faceTop + y) * size_t(sheet.width) + size_t(left)],
                        faces[i].image + size_t(y) * size_t(FaceWidth(size)), size_t(FaceWidth(size)));
    }
    return sheet;
}

SheetImage StackSheets(const std::vector<SheetImage>& sheets) {
    SheetImage stacked;
    // The widest sheet and the sum of heights are needed before the buffer can be filled. An empty
    // list gives a 0 by 0 image.
    for (const SheetImage& sheet : sheets) {
        stacked.width = std::max(stacked.width, sheet.width);
        stacked.height += sheet.height;
    }
    stacked.pixels.assign(size_t(stacked.width) * size_t(stacked.height), kSheetBackground);
    int top = 0;
    for (const SheetImage& sheet : sheets) {
        // Only the sheet's own width is copied, so the rest of the row stays background.
        for (int row = 0; row < sheet.height; ++row)
            std::memcpy(&stacked.pixels[size_t(top + row) * size_t(stacked.width)],
                        &sheet.pixels[size_t(row) * size_t(sheet.width)], size_t(sheet.width));
        top += sheet.height;
    }
    return stacked;
}

}  // namespace morvex
