/*
 * Keeps the mode asked for (m_mode) apart from the factor the views show (m_zoom), since in fit
 * mode the factor follows the client's size. For a fixed factor, SetMode tests the window against
 * the screen before it changes any state, then raises the client's minimum, resizes and moves the
 * window, and sets the views last. Afterwards the event filter on the client refits on resize and
 * renews the minimum on a change of screen.
 */
#include "app/ViewZoomControl.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

#include "ui/FaceView.h"

namespace morvex::app {

// The window is the QObject parent, so the control is deleted with it. The three views must not be
// null, as they are used without a test. The client's minimum is read here, before any zoom raises
// it.
ViewZoomControl::ViewZoomControl(QMainWindow& window, QWidget& client, ui::LargeFaceView* large, ui::FaceView* small,
                                 ui::FaceView* tiny, const ui::ViewLayoutMetrics& metrics)
    : QObject(&window),
      m_window(window),
      m_client(client),
      m_large(large),
      m_small(small),
      m_tiny(tiny),
      m_metrics(metrics),
      m_initialMinimum(client.minimumSize()) {
    client.installEventFilter(this);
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
    QScreen* screen = m_window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize ViewZoomControl::LeastClientSize() const {
    const QSize views = ui::ClientSizeForZoom(ui::kMinZoom, m_metrics, m_window.devicePixelRatioF());
    // With a first minimum height of 600 and 20 extra status pixels the height is 580, unless the
    // views at the smallest factor need more.
    return QSize(m_initialMinimum.width(), std::max(views.height(), m_initialMinimum.height() - m_statusExtra));
}

QSize ViewZoomControl::ClientSizeFor(int zoom) const {
    return ui::ClientSizeForZoom(zoom, m_metrics, m_window.devicePixelRatioF()).expandedTo(LeastClientSize());
}

void ViewZoomControl::SetStatusExtraHeight(int pixels) {
    if (pixels == m_statusExtra) return;
    m_statusExtra = std::max(0, pixels);
    SetMinimumClientSize(m_mode == ui::kZoomFit ? LeastClientSize() : ClientSizeFor(m_mode));
}

// The menu bar and the status line around the client area.
QSize ViewZoomControl::WindowSizeFor(int zoom) const {
    // Pending layout changes are settled first: the difference between window and client size is
    // only right when both are up to date.
    m_window.layout()->activate();
    return ClientSizeFor(zoom) + (m_window.size() - m_client.size());
}

void ViewZoomControl::SetMinimumClientSize(const QSize& size) {
    m_client.setMinimumSize(size);
    m_window.layout()->activate();
}

ViewZoomControl::Outcome ViewZoomControl::SetMode(int mode) {
    if (mode != ui::kZoomFit) mode = std::clamp(mode, ui::kMinZoom, ui::kMaxZoom);
    if (mode == ui::kZoomFit) {
        m_mode = mode;
        SetMinimumClientSize(LeastClientSize());
        ApplyZoom(ui::FitZoom(m_client.size(), m_metrics, m_window.devicePixelRatioF()));
        return Outcome::Applied;
    }
    // The window must hold the views at this factor, frame and all, inside
    // the screen's free area; a window that cannot is never made.
    const QSize needed = WindowSizeFor(mode);
    const QSize frame = m_window.frameGeometry().size() - m_window.geometry().size();
    const QRect area = ScreenArea();
    // The frame counts too: a needed width of 1000 with 16 pixels of frame takes 1016 of the area.
    // Without a valid area nothing is refused.
    if (area.isValid() &&
        (needed.width() + frame.width() > area.width() || needed.height() + frame.height() > area.height()))
        return Outcome::Refused;
    m_mode = mode;
    // Taken before the minimum is raised, because that can itself enlarge the window.
    const QSize before = m_window.size();
    SetMinimumClientSize(ClientSizeFor(mode));
    bool moved = false;
    if (!m_window.isMaximized() && !m_window.isFullScreen()) {
        // A smaller factor does not shrink the window: 1200x900 stays so when only 800x700 is
        // needed, except where it exceeds the screen's area.
        QSize window = before.expandedTo(needed);
        if (area.isValid()) window = window.boundedTo(area.size() - frame).expandedTo(needed);
        if (window != m_window.size()) m_window.resize(window);
        if (area.isValid()) {
            // Where the grown window would leave the screen, it moves back onto it.
            const QSize outer = window + frame;
            const QPoint at = m_window.pos();
            // With an area from 0 to 1920 and an outer width of 1000, the left edge may lie from 0
            // to 920, so a window at 1200 goes to 920. The outer size never exceeds the area after
            // the refusal test, which keeps the clamp's bounds in order.
            const QPoint inside(std::clamp(at.x(), area.left(), area.left() + area.width() - outer.width()),
                                std::clamp(at.y(), area.top(), area.top() + area.height() - outer.height()));
            if (inside != at) {
                m_window.move(inside);
                moved = true;
            }
        }
    }
    m_window.layout()->activate();
    ApplyZoom(mode);
    return moved ? Outcome::Moved : Outcome::Applied;
}

void ViewZoomControl::ApplyZoom(int zoom) {
    m_zoom = zoom;
    for (ui::FaceView* view : {static_cast<ui::FaceView*>(m_large), m_small, m_tiny}) view->SetZoom(zoom);
    // At once, so that the views stand where they belong before anything paints or asks.
    m_client.layout()->activate();
}

void ViewZoomControl::SetMaskShown(bool shown) {
    m_large->SetMaskShown(shown);
}

bool ViewZoomControl::IsMaskShown() const { return m_large->IsMaskShown(); }

bool ViewZoomControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_client) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Resize && m_mode == ui::kZoomFit) {
        const int zoom = ui::FitZoom(m_client.size(), m_metrics, m_window.devicePixelRatioF());
        // Most resize steps keep the factor, and the views are laid out again only when it
        // changes.
        if (zoom != m_zoom) ApplyZoom(zoom);
    }
    // On a screen of another scale the views take other sizes: the window's least size follows.
    if (event->type() == QEvent::ScreenChangeInternal && m_mode != ui::kZoomFit)
        SetMinimumClientSize(ClientSizeFor(m_mode));
    return QObject::eventFilter(watched, event);
}

}  // namespace morvex::app
