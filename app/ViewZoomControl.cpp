#include "app/ViewZoomControl.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <algorithm>

#include "toolkit/ResizeDialog.h"
#include "ui/FaceView.h"

namespace morvex::app {

ViewZoomControl::ViewZoomControl(tk::ResizeDialog& dialog, ui::LargeFaceView* large, ui::FaceView* small, ui::FaceView* tiny,
                                 const ui::ViewLayoutMetrics& metrics, std::function<void()> relayout)
    : QObject(&dialog),
      m_dialog(dialog),
      m_large(large),
      m_small(small),
      m_tiny(tiny),
      m_metrics(metrics),
      m_relayout(std::move(relayout)),
      m_initialMinimum(dialog.minimumSize()) {
    // Runs before the dialog's own anchoring of the same resize.
    dialog.Client()->installEventFilter(this);
}

namespace {
std::optional<QRect>& ScreenAreaOverride() {
    static std::optional<QRect> area;
    return area;
}
}  // namespace

void SetScreenAreaForTesting(std::optional<QRect> area) { ScreenAreaOverride() = area; }

QRect ViewZoomControl::ScreenArea() const {
    if (ScreenAreaOverride()) return *ScreenAreaOverride();
    QScreen* screen = m_dialog.screen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize ViewZoomControl::WindowSizeFor(int zoom) const {
    return m_dialog.SizeForClient(ui::ClientSizeForZoom(zoom, m_metrics)).expandedTo(m_initialMinimum);
}

ViewZoomControl::Outcome ViewZoomControl::SetMode(int mode) {
    if (mode != ui::kZoomFit) mode = std::clamp(mode, ui::kMinZoom, ui::kMaxZoom);
    if (mode == ui::kZoomFit) {
        m_mode = mode;
        m_dialog.setMinimumSize(m_initialMinimum);
        ApplyZoom(ui::FitZoom(m_dialog.ClientSize(), m_metrics));
        return Outcome::Applied;
    }
    // The window must hold the views at this factor, frame and all, inside
    // the screen's free area; a window that cannot is never made.
    const QSize needed = WindowSizeFor(mode);
    const QSize frame = m_dialog.frameGeometry().size() - m_dialog.geometry().size();
    const QRect area = ScreenArea();
    if (area.isValid() &&
        (needed.width() + frame.width() > area.width() || needed.height() + frame.height() > area.height()))
        return Outcome::Refused;
    m_mode = mode;
    m_dialog.setMinimumSize(needed);
    bool moved = false;
    if (!m_dialog.isMaximized() && !m_dialog.isFullScreen()) {
        QSize window = m_dialog.size().expandedTo(needed);
        if (area.isValid()) window = window.boundedTo(area.size() - frame).expandedTo(needed);
        if (window != m_dialog.size()) m_dialog.resize(window);
        if (area.isValid()) {
            // Where the grown window would leave the screen, it moves back onto it.
            const QSize outer = window + frame;
            const QPoint at = m_dialog.pos();
            const QPoint inside(std::clamp(at.x(), area.left(), area.left() + area.width() - outer.width()),
                                std::clamp(at.y(), area.top(), area.top() + area.height() - outer.height()));
            if (inside != at) {
                m_dialog.move(inside);
                moved = true;
            }
        }
    }
    m_dialog.layout()->activate();
    ApplyZoom(mode);
    return moved ? Outcome::Moved : Outcome::Applied;
}

void ViewZoomControl::ApplyZoom(int zoom) {
    m_zoom = zoom;
    for (ui::FaceView* view : {static_cast<ui::FaceView*>(m_large), m_small, m_tiny}) view->SetZoom(zoom);
    m_relayout();
    m_dialog.RebaseAnchors();
}

void ViewZoomControl::SetMaskShown(bool shown) {
    m_large->SetMaskShown(shown);
}

bool ViewZoomControl::IsMaskShown() const { return m_large->IsMaskShown(); }

bool ViewZoomControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_dialog.Client() && m_mode == ui::kZoomFit) {
        const int zoom = ui::FitZoom(m_dialog.Client()->size(), m_metrics);
        if (zoom != m_zoom) ApplyZoom(zoom);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morvex::app
