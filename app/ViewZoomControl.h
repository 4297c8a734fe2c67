// The view menu's zoom (1x, 2x, 3x, fit to window) and the switch of the
// face-point mask: keeps the three views at one whole factor, lays the
// window out again when it changes.
#pragma once

#include <QObject>
#include <QSize>
#include <functional>

#include "ui/ViewZoom.h"

class CFaceWnd;
class CLargeFaceWnd;

namespace morvex {
namespace tk {
class ResizeDialog;
}

class ViewZoomControl : public QObject {
    Q_OBJECT
public:
    // relayout places the views and the list for the views' current sizes.
    ViewZoomControl(tk::ResizeDialog& dialog, CLargeFaceWnd* large, CFaceWnd* small, CFaceWnd* tiny,
                    const view::ViewLayoutMetrics& metrics, std::function<void()> relayout);

    // 1 to 3, or view::kZoomFit. A fixed factor widens the window where the
    // screen has room, and keeps it from being made too small for the views.
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    // The factor the views show now.
    int Zoom() const { return m_zoom; }
    void SetMaskShown(bool shown);
    bool IsMaskShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyZoom(int zoom);

    tk::ResizeDialog& m_dialog;
    CLargeFaceWnd* m_large;
    CFaceWnd* m_small;
    CFaceWnd* m_tiny;
    view::ViewLayoutMetrics m_metrics;
    std::function<void()> m_relayout;
    QSize m_initialMinimum;
    int m_mode = 1;
    int m_zoom = 1;
};

}  // namespace morvex
