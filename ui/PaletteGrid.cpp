/*
 * Draws the built-in palette as fixed-size cells and turns a left click on a choosable one into
 * the chosen signal. Painting and hit testing share the same cell arithmetic, so they must change
 * together. A click does not move the mark: m_current changes only in SetCurrent, which the
 * receiver of the signal has to call.
 */
#include "ui/PaletteGrid.h"

#include <QMouseEvent>
#include <QPainter>

#include "facedata/Bitmap.h"
#include "facedata/FaceFormat.h"

namespace morvex::ui {

namespace {
constexpr int kColumns = 16;
constexpr int kCell = 14;  // pixels, its border included

bool Choosable(int index) { return index >= morvex::kFirstPictureEntry && index <= morvex::kLastPictureEntry; }
}  // namespace

PaletteGrid::PaletteGrid(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setMouseTracking(false);
}

morvex::RgbColour PaletteGrid::Colour(int index) {
    // The index is not checked here; it must lie within the palette.
    const uint8_t* entry = morvex::BuiltInPalette() + 4 * index;  // blue, green, red, 0
    return morvex::RgbColour{entry[2], entry[1], entry[0]};
}

// Only an exact match counts. If several choosable entries have the colour, the lowest is marked;
// if none has, the mark goes away.
void PaletteGrid::SetCurrent(morvex::RgbColour colour) {
    m_current = -1;
    for (int i = morvex::kFirstPictureEntry; i <= morvex::kLastPictureEntry && m_current < 0; ++i)
        if (Colour(i) == colour) m_current = i;
    update();
}

QSize PaletteGrid::sizeHint() const {
    // The extra pixel closes the last cell's right and bottom border: 16 * 14 + 1 = 225 wide.
    return QSize(kColumns * kCell + 1, (morvex::kPaletteEntries / kColumns) * kCell + 1);
}

QRect PaletteGrid::CellRect(int index) const {
    return QRect((index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell);
}

std::optional<int> PaletteGrid::IndexAt(QPoint at) const {
    // Tested before dividing, because -5 / 14 is 0 and would hit the first column.
    if (at.x() < 0 || at.y() < 0) return std::nullopt;
    const int column = at.x() / kCell, row = at.y() / kCell;
    const int index = row * kColumns + column;
    // The closing pixel at x = 224 gives column 16, which without the column test would count as
    // the next row's first cell.
    if (column >= kColumns || index >= morvex::kPaletteEntries || !Choosable(index)) return std::nullopt;
    return index;
}

void PaletteGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < morvex::kPaletteEntries; ++i) {
        const morvex::RgbColour c = Colour(i);
        // Leaves the cell's top and left pixel lines unpainted as the border, so the swatch is 13
        // by 13.
        const QRect cell = CellRect(i).adjusted(1, 1, 0, 0);
        painter.fillRect(cell, QColor(c.r, c.g, c.b));
        if (!Choosable(i)) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
            painter.drawLine(cell.topLeft(), cell.bottomRight());
            painter.drawLine(cell.topRight(), cell.bottomLeft());
        }
    }
    if (m_current >= 0) {
        const QRect cell = CellRect(m_current);
        // White around black, so that one of the two stands out on a swatch of whatever colour.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(cell.adjusted(0, 0, 0, 0));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(cell.adjusted(1, 1, -1, -1));
    }
}

void PaletteGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The cell under the release counts, not the one pressed; dragging off the grid before letting
    // go chooses nothing.
    if (const std::optional<int> index = IndexAt(event->position().toPoint())) emit chosen(*index);
}

}  // namespace morvex::ui
