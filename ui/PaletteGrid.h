// The game's 256 colours as a grid of swatches, 16 to a row, for choosing a
// colour the faces can show exactly. Only the entries pictures are mapped
// onto can be chosen; the others are drawn crossed out.
#pragma once

#include <QWidget>
#include <optional>

#include "palettemap/ColourSpace.h"

namespace morvex::ui {

class PaletteGrid : public QWidget {
    Q_OBJECT
public:
    explicit PaletteGrid(QWidget* parent = nullptr);

    static morvex::RgbColour Colour(int index);
    // The entry shown as chosen, if the colour is one of the choosable ones.
    void SetCurrent(morvex::RgbColour colour);
    // Where an entry is drawn, and the entry under a point (none when it
    // cannot be chosen).
    QRect CellRect(int index) const;
    std::optional<int> IndexAt(QPoint at) const;

    QSize sizeHint() const override;

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_current = -1;
};

}  // namespace morvex::ui
