// The view menu's zoom (1x, 2x, 3x, fit to window) and the switch of the
// face-point mask: keeps the three views at one whole factor, and the
// window's client area (its central widget) at least as large as they need.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>

#include "ui/ViewZoom.h"

class QMainWindow;
namespace morvex::ui {
class FaceView;
class LargeFaceView;
}  // namespace morvex::ui

namespace morvex::app {

class ViewZoomControl : public QObject {
    Q_OBJECT
public:
    // client is the window's central widget, laid out by metrics; its
    // minimum size now is the smallest it may ever be.
    ViewZoomControl(QMainWindow& window, QWidget& client, ui::LargeFaceView* large, ui::FaceView* small,
                    ui::FaceView* tiny, const ui::ViewLayoutMetrics& metrics);

    // What became of a zoom asked for.
    enum class Outcome {
        Applied,  // the views show the factor
        Moved,    // they do, and the window moved to stay whole on its screen
        Refused,  // the screen cannot hold the window at that factor: nothing changed
    };
    // 1 to 3, or ui::kZoomFit. A fixed factor makes the window large
    // enough for the views (and keeps it from being made smaller), moving it
    // where it would leave its screen; a factor whose window the screen's
    // free area cannot hold is refused. Fit always applies.
    Outcome SetMode(int mode);
    // The window size a factor needs (its frame not included).
    QSize WindowSizeFor(int zoom) const;
    // The part of the window's screen windows may take (without task bars).
    QRect ScreenArea() const;
    int Mode() const { return m_mode; }
    // The factor the views show now.
    int Zoom() const { return m_zoom; }
    void SetMaskShown(bool shown);
    bool IsMaskShown() const;
    // The status line takes this much more than one line: that much comes
    // out of the list's room rather than the window growing, as far as the
    // views keep theirs.
    void SetStatusExtraHeight(int pixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyZoom(int zoom);
    // The client size a factor needs.
    QSize ClientSizeFor(int zoom) const;
    // The client's smallest size at any factor: the first one, less what a
    // long status line takes.
    QSize LeastClientSize() const;
    // The client's smallest size, and the window's through its layout, at once.
    void SetMinimumClientSize(const QSize& size);

    QMainWindow& m_window;
    QWidget& m_client;
    ui::LargeFaceView* m_large;
    ui::FaceView* m_small;
    ui::FaceView* m_tiny;
    ui::ViewLayoutMetrics m_metrics;
    QSize m_initialMinimum;
    int m_statusExtra = 0;
    int m_mode = 1;
    int m_zoom = 1;
};

// --- test seam ------------------------------------------------------------------
// Stands in for the free area of the window's screen; nothing restores it.
void SetScreenAreaForTesting(std::optional<QRect> area);

}  // namespace morvex::app
