// What the decoders share: a region of a picture's pixels gathered into
// cells of n x n pixels, averaged in linear light (a picture is decoded
// reduced while its rows stream past, never whole at full size); turning a
// decoded picture as its orientation says; converting it to sRGB.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/PictureFile.h"

class QColorSpace;

namespace morvex::picture {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Orientation as Qt's image readers give it: 1 mirror left to right, 2 flip
// top to bottom, 4 then turn a quarter clockwise.
inline constexpr int kMirror = 1, kFlip = 2, kRotate90 = 4;
inline bool SwapsSides(int orientation) { return (orientation & kRotate90) != 0; }
// The stored pixels that show as shown (both rectangles in whole pixels).
PixelRect StoredRect(const PixelRect& shown, int storedWidth, int storedHeight, int orientation);
PixelRect ShownRect(const PixelRect& stored, int storedWidth, int storedHeight, int orientation);
// Turns a picture decoded as stored into the picture as shown.
void Orient(DecodedPicture& picture, int orientation);

class PixelGrid {
public:
    // The input pixels [x0, x0 + width) x [y0, y0 + height) go into cells of
    // cell x cell; the result has ceil(width / cell) x ceil(height / cell)
    // pixels. Pixels never added are transparent. Throws std::bad_alloc.
    PixelGrid(int x0, int y0, int width, int height, int cell);
    // The memory a grid of that size takes.
    static int64_t Bytes(int width, int height, int cell);

    bool WantsRow(int y) const { return y >= m_y0 && y < m_y0 + m_height; }
    int Left() const { return m_x0; }
    int Right() const { return m_x0 + m_width; }
    int Bottom() const { return m_y0 + m_height; }
    // Adds count straight-alpha RGBA pixels of input row y at columns x,
    // x + step, x + 2 step, ...; those outside the region are left out.
    void Add(int y, int x, int step, const uint8_t* rgba, int count);
    // The averaged pixels; the grid is spent.
    DecodedPicture Finish();

private:
    const float* m_linear;  // the linear light of each 8-bit level
    int m_x0, m_y0, m_width, m_height, m_cell;
    int m_outWidth, m_outHeight;
    DecodedPicture m_direct;    // cell 1: the pixels themselves
    std::vector<float> m_sums;  // larger cells: premultiplied linear red, green, blue, alpha
};

// Converts the picture's colours from the colour space it was tagged with
// to sRGB; false when the memory for it could not be had.
bool ConvertToSrgb(DecodedPicture& picture, const QColorSpace& from);

// Test seam: when set, a grid or a decoded picture larger than this many
// bytes fails to allocate, as under a memory limit. 0 turns it off.
void SetAllocationLimitForTesting(int64_t bytes);
// Throws std::bad_alloc when the seam refuses bytes.
void CheckAllocation(int64_t bytes);

}  // namespace morvex::picture
