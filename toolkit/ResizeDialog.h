// A resizable dialog whose children follow the window by anchors, with a
// size grip in the bottom-right corner and the initial size as its minimum.
// Children are placed in the client area: the part below the optional menu bar.
#pragma once

#include <QDialog>
#include <QRectF>
#include <QSize>
#include <vector>

class QMenuBar;
class QSizeGrip;
class QStatusBar;

namespace morvex::tk {

// Width and height of the average character of a font, the base of dialog units.
struct DialogBaseUnits {
    int x;
    int y;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);
// Converts a rectangle in dialog units (x/4 and y/8 of the base units) to pixels.
QRect MapDialogRect(const QFont& font, const QRect& dialogUnits);
QSize MapDialogSize(const QFont& font, const QSize& dialogUnits);
// The dialog font of the given point size (the application font's family).
QFont DialogFont(int pointSize);

// Where a child's edges go when the client area grows by dx, dy: the left
// edge moves by dx * x1, the top by dy * y1, the right by dx * x2 and the
// bottom by dy * y2.
struct Anchor {
    float x1, y1, x2, y2;
};

class ResizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResizeDialog(QWidget* parent = nullptr);
    ~ResizeDialog() override;

    // The widget that holds the children; its size is the client size.
    QWidget* Client() const { return m_client; }
    QSize ClientSize() const;
    void SetMenuBar(QMenuBar* menuBar);
    QMenuBar* MenuBar() const { return m_menuBar; }
    // A status line under the client area; its height is not part of the client.
    void SetStatusBar(QStatusBar* statusBar);
    QStatusBar* StatusBar() const { return m_statusBar; }
    // The window size that gives the client area that size.
    QSize SizeForClient(const QSize& client) const;
    QSizeGrip* SizeGrip() const { return m_sizeGrip; }

    // Registers child (a child of Client()) with its current geometry as the
    // last layout.
    void SetAnchor(QWidget* child, const Anchor& anchor);
    // Makes the dialog's current size its minimum size; the last layout is
    // the current client size.
    void FinishLayout();
    // After the children were placed anew: their current geometry and the
    // current client size become the last layout the anchors start from.
    void RebaseAnchors();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QWidget* widget;
        Anchor anchor;
        QRectF rect;  // kept unrounded so repeated small steps do not drift
    };
    void ApplyAnchors(const QSize& newClientSize);
    void PlaceSizeGrip();

    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QSizeGrip* m_sizeGrip = nullptr;
    std::vector<Anchored> m_anchored;
    QSize m_lastClientSize;
};

}  // namespace morvex::tk
