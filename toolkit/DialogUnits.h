// Dialog units: lengths that scale with a font, a quarter of its average
// character width across and an eighth of its height down, as the game
// editor's windows were first drawn. The main window's smallest size and the
// spacing of the small dialogs' layouts are given in them.
#pragma once

#include <QFont>
#include <QMargins>
#include <QSize>

namespace morvex::tk {

// The dialog font of the given point size (the application font's family).
QFont DialogFont(int pointSize);

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    // Width and height of the font's average character in pixels.
    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    // Lengths across and down, in pixels.
    int X(int units) const;
    int Y(int units) const;
    QSize Size(int widthUnits, int heightUnits) const { return QSize(X(widthUnits), Y(heightUnits)); }
    QMargins Margins(int left, int top, int right, int bottom) const {
        return QMargins(X(left), Y(top), X(right), Y(bottom));
    }

private:
    int m_baseX;
    int m_baseY;
};

}  // namespace morvex::tk
