/*
 * Gathers decoded pixels into a region of the picture at full or reduced size, and turns and
 * colour-converts pictures in memory. A PixelGrid is built for a region, takes runs of pixels
 * through Add, and gives its picture up once through Finish. Cells larger than one pixel are
 * averaged in linear light, weighted by alpha. Rectangles pass between stored and shown
 * coordinates by the same mirror, flip and turn that Orient applies to pixels, so these must
 * change together.
 */
#include "picture/PixelGrid.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "palettemap/ColourSpace.h"

namespace morvex::picture {
namespace {

std::atomic<int64_t> g_allocationLimit{0};

// Qt's image conversions hand large images to a thread pool and wait for
// it; when no thread can be started (under a memory limit) that wait never
// ends. Images this small are converted on the calling thread.
constexpr int kStripPixels = 65535;

struct Point {
    double x, y;
};

// Points lie on the edges between pixels, so mirroring is w - x, without the - 1 that pixel
// indices need. Mirror and flip come before the turn: in a 4x3 picture that is only turned, the
// stored corner (0,0) goes to (3,0), the top right.
Point ShownPoint(Point p, int w, int h, int orientation) {
    const double a = (orientation & kMirror) ? w - p.x : p.x;
    const double b = (orientation & kFlip) ? h - p.y : p.y;
    return SwapsSides(orientation) ? Point{h - b, a} : Point{a, b};
}

// The inverse of ShownPoint: it undoes the turn first, then mirror and flip, and so takes (3,0)
// back to (0,0).
Point StoredPoint(Point p, int w, int h, int orientation) {
    const double a = SwapsSides(orientation) ? p.y : p.x;
    const double b = SwapsSides(orientation) ? h - p.x : p.y;
    return Point{(orientation & kMirror) ? w - a : a, (orientation & kFlip) ? h - b : b};
}

template <typename Map>
PixelRect MapRect(const PixelRect& r, Map map) {
    // Two opposite corners are enough, but the map may exchange them, hence the minimum and
    // maximum. In a width of 4, a mirrored rectangle at 0 of width 1 has corners 4 and 3 and lands
    // at 3.
    const Point p = map(Point{double(r.x), double(r.y)});
    const Point q = map(Point{double(r.x + r.width), double(r.y + r.height)});
    const int x0 = int(std::min(p.x, q.x)), y0 = int(std::min(p.y, q.y));
    return PixelRect{x0, y0, int(std::max(p.x, q.x)) - x0, int(std::max(p.y, q.y)) - y0};
}

}  // namespace

void SetAllocationLimitForTesting(int64_t bytes) { g_allocationLimit.store(bytes); }

void CheckAllocation(int64_t bytes) {
    const int64_t limit = g_allocationLimit.load();
    if (limit > 0 && bytes > limit) throw std::bad_alloc();
}

// The sizes are those of the stored picture here and in ShownRect, also where the shown one has
// its sides swapped.
PixelRect StoredRect(const PixelRect& shown, int storedWidth, int storedHeight, int orientation) {
    return MapRect(shown, [&](Point p) { return StoredPoint(p, storedWidth, storedHeight, orientation); });
}

PixelRect ShownRect(const PixelRect& stored, int storedWidth, int storedHeight, int orientation) {
    return MapRect(stored, [&](Point p) { return ShownPoint(p, storedWidth, storedHeight, orientation); });
}

void Orient(DecodedPicture& picture, int orientation) {
    if (orientation == 0) return;
    const int w = picture.width, h = picture.height;
    DecodedPicture shown;
    shown.width = SwapsSides(orientation) ? h : w;
    shown.height = SwapsSides(orientation) ? w : h;
    CheckAllocation(int64_t(picture.rgba.size()));
    shown.rgba.resize(picture.rgba.size());
    const uint32_t* from = reinterpret_cast<const uint32_t*>(picture.rgba.data());
    uint32_t* to = reinterpret_cast<uint32_t*>(shown.rgba.data());
    for (int y = 0; y < h; ++y) {
        const int b = (orientation & kFlip) ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const int a = (orientation & kMirror) ? w - 1 - x : x;
            // A turned picture has rows of h pixels: in a 4x3 picture that is only turned, pixel
            // (1,0) goes to row 1, column 2, index 1 * 3 + 2 = 5.
            const size_t at = SwapsSides(orientation) ? size_t(a) * size_t(h) + size_t(h - 1 - b)
                                                      : size_t(b) * size_t(w) + size_t(a);
            std::memcpy(to + at, from + size_t(y) * size_t(w) + size_t(x), 4);
        }
    }
    picture = std::move(shown);
}

PixelGrid::PixelGrid(int x0, int y0, int width, int height, int cell)
    : m_linear(LinearLevels().data()), m_x0(x0), m_y0(y0), m_width(width), m_height(height), m_cell(std::max(cell, 1)) {
    // Rounded up, so the remainder at the edge gets a cell of its own: width 10 with cells of 4
    // gives 3.
    m_outWidth = (width + m_cell - 1) / m_cell;
    m_outHeight = (height + m_cell - 1) / m_cell;
    CheckAllocation(Bytes(width, height, m_cell));
    if (m_cell == 1) {
        m_direct.width = m_outWidth;
        m_direct.height = m_outHeight;
        m_direct.rgba.assign(size_t(m_outWidth) * size_t(m_outHeight) * 4, 0);
    } else {
        m_sums.assign(size_t(m_outWidth) * size_t(m_outHeight) * 4, 0.0f);
    }
}

int64_t PixelGrid::Bytes(int width, int height, int cell) {
    cell = std::max(cell, 1);
    const int64_t cells = int64_t((width + cell - 1) / cell) * ((height + cell - 1) / cell);
    // Larger cells add up floats, then give their own pixels.
    return cell == 1 ? cells * 4 : cells * (16 + 4);
}

void PixelGrid::Add(int y, int x, int step, const uint8_t* rgba, int count) {
    if (!WantsRow(y) || count <= 0) return;
    step = std::max(step, 1);
    // The first and last of the pixels given that fall inside the region.
    const int right = m_x0 + m_width - 1;
    if (x > right) return;
    // Rounded up to the first pixel at or beyond the left edge: with the region at 10, x 3 and
    // step 4, first is 2, at column 11. With right at 17, last is at most 3, at column 15.
    const int first = x < m_x0 ? (m_x0 - x + step - 1) / step : 0;
    const int last = std::min(count - 1, (right - x) / step);
    if (first > last) return;
    const int row = y - m_y0;
    if (m_cell == 1) {
        uint8_t* out = m_direct.rgba.data() + size_t(row) * size_t(m_outWidth) * 4;
        if (step == 1) {
            std::memcpy(out + size_t(x + first - m_x0) * 4, rgba + size_t(first) * 4, size_t(last - first + 1) * 4);
            return;
        }
        for (int i = first; i <= last; ++i) std::memcpy(out + size_t(x + i * step - m_x0) * 4, rgba + size_t(i) * 4, 4);
        return;
    }
    float* cells = m_sums.data() + size_t(row / m_cell) * size_t(m_outWidth) * 4;
    const float* linear = m_linear;
    // The pixels of each cell summed apart, then added to the cell.
    int i = first;
    while (i <= last) {
        const int column = (x + i * step - m_x0) / m_cell;
        const int cellEnd = m_x0 + (column + 1) * m_cell;  // the first column of the next cell
        float r = 0, g = 0, b = 0, a = 0;
        // The outer loop works out the column anew after this, so a step wider than a cell can
        // jump over cells.
        for (; i <= last && x + i * step < cellEnd; ++i) {
            const uint8_t* p = rgba + size_t(i) * 4;
            // Weighting by alpha keeps the hidden colour of transparent pixels out of the average;
            // the opaque branch gives the same sums without multiplying.
            if (p[3] == 255) {
                r += linear[p[0]];
                g += linear[p[1]];
                b += linear[p[2]];
                a += 1.0f;
            } else {
                const float alpha = p[3] * (1.0f / 255.0f);
                r += linear[p[0]] * alpha;
                g += linear[p[1]] * alpha;
                b += linear[p[2]] * alpha;
                a += alpha;
            }
        }
        float* cell = cells + size_t(column) * 4;
        cell[0] += r;
        cell[1] += g;
        cell[2] += b;
        cell[3] += a;
    }
}

DecodedPicture PixelGrid::Finish() {
    if (m_cell == 1) return std::move(m_direct);
    DecodedPicture out;
    out.width = m_outWidth;
    out.height = m_outHeight;
    out.rgba.resize(size_t(m_outWidth) * size_t(m_outHeight) * 4);
    for (int cy = 0; cy < m_outHeight; ++cy) {
        const int rows = std::min(m_cell, m_height - cy * m_cell);
        for (int cx = 0; cx < m_outWidth; ++cx) {
            const int cols = std::min(m_cell, m_width - cx * m_cell);
            const size_t at = (size_t(cy) * size_t(m_outWidth) + size_t(cx)) * 4;
            const float* sum = m_sums.data() + at;
            uint8_t* p = out.rgba.data() + at;
            const float alpha = sum[3];
            if (alpha <= 0.0f) {
                std::memset(p, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c) p[c] = LinearToSrgbLevel(sum[c] / alpha);
            // Colour was divided by the summed alpha, but coverage is divided by the cell's real
            // area. A 4x4 cell with 8 opaque and 8 clear pixels sums to 8 and gives 128; a pixel
            // that was not added counts as clear.
            p[3] = uint8_t(std::clamp(int(alpha / float(rows * cols) * 255.0f + 0.5f), 0, 255));
        }
    }
    m_sums = {};
    return out;
}

bool ConvertToSrgb(DecodedPicture& picture, const QColorSpace& from) {
    if (!from.isValid() || from == QColorSpace(QColorSpace::SRgb) || picture.width <= 0) return true;
    const QColorTransform transform = from.transformationToColorSpace(QColorSpace::SRgb);
    // Whole rows, and at least one: a width of 1000 gives 65.
    const int rows = std::max(1, kStripPixels / picture.width);
    const size_t rowBytes = size_t(picture.width) * 4;
    for (int y = 0; y < picture.height; y += rows) {
        const int count = std::min(rows, picture.height - y);
        uint8_t* strip = picture.rgba.data() + size_t(y) * rowBytes;
        QImage image = QImage(strip, picture.width, count, int(rowBytes), QImage::Format_RGBA8888)
                           .convertToFormat(QImage::Format_ARGB32);
        // On failure the strips before this one are already converted, so the picture then holds a
        // mix of both colour spaces.
        if (image.isNull()) return false;
        image.applyColorTransform(transform);
        const QImage back = image.convertToFormat(QImage::Format_RGBA8888);
        if (back.isNull()) return false;
        for (int r = 0; r < count; ++r) std::memcpy(strip + size_t(r) * rowBytes, back.constScanLine(r), rowBytes);
    }
    return true;
}

}  // namespace morvex::picture
