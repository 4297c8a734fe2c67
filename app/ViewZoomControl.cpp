#include "app/ViewZoomControl.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <algorithm>

#include "toolkit/ResizeDialog.h"
#include "ui/CFaceWnd.h"

namespace morvex {

ViewZoomControl::ViewZoomControl(tk::ResizeDialog& dialog, CLargeFaceWnd* large, CFaceWnd* small, CFaceWnd* tiny,
                                 const view::ViewLayoutMetrics& metrics, std::function<void()> relayout)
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

void ViewZoomControl::SetMode(int mode) {
    if (mode != view::kZoomFit) mode = std::clamp(mode, view::kMinZoom, view::kMaxZoom);
    m_mode = mode;
    if (mode == view::kZoomFit) {
        m_dialog.setMinimumSize(m_initialMinimum);
        ApplyZoom(view::FitZoom(m_dialog.ClientSize(), m_metrics));
    } else {
        // The window must hold the views at this factor, as far as the screen allows.
        QSize client = view::ClientSizeForZoom(mode, m_metrics).expandedTo(m_dialog.ClientSize());
        QSize window = m_dialog.SizeForClient(client);
        const QSize frame = m_dialog.frameGeometry().size() - m_dialog.geometry().size();
        if (QScreen* screen = m_dialog.screen())
            window = window.boundedTo(screen->availableGeometry().size() - frame);
        const QSize minimum = m_dialog.SizeForClient(view::ClientSizeForZoom(mode, m_metrics))
                                  .boundedTo(window)
                                  .expandedTo(m_initialMinimum);
        m_dialog.setMinimumSize(minimum);
        if (window != m_dialog.size()) m_dialog.resize(window.expandedTo(minimum));
        m_dialog.layout()->activate();
        ApplyZoom(mode);
    }
}

void ViewZoomControl::ApplyZoom(int zoom) {
    m_zoom = zoom;
    for (CFaceWnd* view : {static_cast<CFaceWnd*>(m_large), m_small, m_tiny}) view->SetZoom(zoom);
    m_relayout();
    m_dialog.RebaseAnchors();
}

void ViewZoomControl::SetMaskShown(bool shown) {
    m_large->SetMaskShown(shown);
}

bool ViewZoomControl::IsMaskShown() const { return m_large->IsMaskShown(); }

bool ViewZoomControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_dialog.Client() && m_mode == view::kZoomFit) {
        const int zoom = view::FitZoom(m_dialog.Client()->size(), m_metrics);
        if (zoom != m_zoom) ApplyZoom(zoom);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morvex
