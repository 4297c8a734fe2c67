#include "ui/FaceView.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "document/FaceDocument.h"
#include "facedata/Bitmap.h"
#include "ui/DroppedFile.h"
#include "ui/ViewZoom.h"

using morvex::FaceSize;

namespace morvex::ui {

namespace {
// The mask's shape relative to the face point.
constexpr int kEllipseWidth = 160;
constexpr int kEllipseHeight = 180;
constexpr int kBarLeft = 30;
constexpr int kBarTop = 160;
constexpr int kBarPaintedRight = 129;  // the painted bar ends one column before the grabbable one
constexpr int kBarHitRight = 130;
constexpr int kBarBottom = 180;
constexpr int kMaskWhite = 255;
// What a view shows when it has no image or palette yet.
constexpr QRgb kNoImageColour = qRgb(128, 128, 128);

QImage FaceImage(const uint8_t* image, const uint8_t* palette, FaceSize size) {
    QImage out(morvex::FaceWidth(size), morvex::FaceHeight(size), QImage::Format_RGB32);
    if (!image || !palette) {
        out.fill(kNoImageColour);
        return out;
    }
    // Format_RGB32 rows are 0xFFRRGGBB words with no padding at these widths.
    morvex::ImageToRgb32(image, palette, out.width(), out.height(), reinterpret_cast<uint32_t*>(out.bits()));
    return out;
}

}  // namespace

// --- FaceView ---------------------------------------------------------------------

FaceView::FaceView(FaceSize size, QWidget* parent) : QFrame(parent), m_size(size) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kClientEdge);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setAcceptDrops(true);
    setFixedSize(WindowSize());
}

// A face pack is left to the main window.
void FaceView::dragEnterEvent(QDragEnterEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (!path.isEmpty() && !IsFacePackFile(path)) event->acceptProposedAction();
}

void FaceView::dropEvent(QDropEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty() || IsFacePackFile(path)) return;
    event->acceptProposedAction();
    emit fileDropped(m_size, path);
}

FaceView::~FaceView() = default;

QSize FaceView::WindowSize() const {
    return ShownFaceSize(m_size, m_zoom, devicePixelRatioF()) + QSize(2 * kClientEdge, 2 * kClientEdge);
}

// On a screen of another scale the face pixels take another number of device pixels.
bool FaceView::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) setFixedSize(WindowSize());
    return QFrame::event(event);
}

void FaceView::SetZoom(int zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    setFixedSize(WindowSize());
    update();
}

void FaceView::SetDocument(morvex::FaceDocument* document) {
    if (m_documentConnection) disconnect(m_documentConnection);
    m_document = document;
    if (document)
        m_documentConnection = connect(document, &morvex::FaceDocument::changed, this,
                                       [this](const morvex::FaceChanges& changes) { DocumentChanged(changes); });
    update();
}

void FaceView::DocumentChanged(const morvex::FaceChanges& changes) {
    if (!m_document) return;
    if (changes.Touches(m_document->CurrentSlot(), morvex::FaceChange::WorkingImage(m_size) |
                                                        morvex::FaceChange::kCurrentFace))
        update();
}

const uint8_t* FaceView::Image() const { return m_document ? m_document->CurrentImage(m_size) : nullptr; }
const uint8_t* FaceView::Palette() const { return m_document ? m_document->Palette() : nullptr; }

QImage FaceView::Compose() const { return FaceImage(Image(), Palette(), m_size); }

void FaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Whole device pixels a face pixel, unblended: each face pixel is a sharp
    // block. On a screen of a fractional scale the image may leave a sliver
    // of the client area bare.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect client = contentsRect();
    const double dpr = devicePixelRatioF();
    const double pixel = FacePixelSpan(m_zoom, dpr) / dpr;
    const QRectF image(DeviceAligned(painter, client.topLeft()),
                       QSizeF(morvex::FaceWidth(m_size) * pixel, morvex::FaceHeight(m_size) * pixel));
    if (image.size() != QSizeF(client.size())) painter.fillRect(client, palette().color(QPalette::Window));
    painter.drawImage(image, Compose());
    drawFrame(&painter);
}

void FaceView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit openRequested(m_size);
}

void FaceView::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuRequested(m_size, event->globalPos()); }

QPoint FaceView::ClientPos(const QPointF& widgetPos) const {
    return WidgetToImage(widgetPos, contentsRect().topLeft(), m_zoom, devicePixelRatioF());
}

SmallFaceView::SmallFaceView(QWidget* parent) : FaceView(FaceSize::Small, parent) {}

TinyFaceView::TinyFaceView(QWidget* parent) : FaceView(FaceSize::Tiny, parent) {}

// --- LargeFaceView ----------------------------------------------------------------

LargeFaceView::LargeFaceView(QWidget* parent) : FaceView(FaceSize::Large, parent) {
    // Moves must arrive whatever the button state, so that leaving the view
    // can be noticed during a drag.
    setMouseTracking(true);
}

bool LargeFaceView::InPaintedMask(int px, int py, int x, int y) {
    if (px >= x + kBarLeft && px < x + kBarPaintedRight && py >= y + kBarTop && py < y + kBarBottom) return true;
    // The ellipse inscribed in (x, y)-(x + 160, y + 180), sampled at pixel centres.
    const double rx = kEllipseWidth / 2.0, ry = kEllipseHeight / 2.0;
    const double dx = (px + 0.5 - (x + rx)) / rx;
    const double dy = (py + 0.5 - (y + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool LargeFaceView::HitTest(int mx, int my, int x, int y) {
    if (mx >= x + kBarLeft && mx < x + kBarHitRight && my >= y + kBarTop && my < y + kBarBottom) return true;
    const double dx = (mx - x - kEllipseWidth / 2) * 0.0125;
    const double dy = (my - y - kEllipseHeight / 2) * 0.011111111111111112;
    return dx * dx + dy * dy <= 1.0;
}

QImage LargeFaceView::ComposeMasked(const uint8_t* image, const uint8_t* palette, int x, int y) {
    QImage out = FaceImage(image, palette, FaceSize::Large);
    for (int py = 0; py < out.height(); ++py) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(py));
        for (int px = 0; px < out.width(); ++px) {
            const int m = InPaintedMask(px, py, x, y) ? kMaskWhite : 0;
            const QRgb f = row[px];
            row[px] = qRgb(Blend(m, qRed(f)), Blend(m, qGreen(f)), Blend(m, qBlue(f)));
        }
    }
    return out;
}

void LargeFaceView::SetMaskShown(bool shown) {
    if (!shown) EndDrag();
    m_maskShown = shown;
    update();
}

QImage LargeFaceView::Compose() const {
    if (!m_maskShown) return FaceView::Compose();
    const morvex::FacePoint point = m_document ? m_document->CurrentFacePoint() : morvex::FacePoint{0, 0};
    return ComposeMasked(Image(), Palette(), point.x, point.y);
}

void LargeFaceView::DocumentChanged(const morvex::FaceChanges& changes) {
    if (!m_document) return;
    // A drag ends with the face it moves: another face shown, an undo, a reopen.
    if (m_dragging && !m_document->IsDraggingPoint()) StopDragging();
    if (changes.Touches(std::max(0, m_document->CurrentSlot()),
                        morvex::FaceChange::kFacePoint | morvex::FaceChange::WorkingImage(m_size) |
                            morvex::FaceChange::kCurrentFace))
        update();
}

void LargeFaceView::mousePressEvent(QMouseEvent* event) {
    // Without a face there is no mask to grab.
    if (event->button() != Qt::LeftButton || !m_maskShown || !m_document || !m_document->HasCurrentFace()) return;
    const QPoint p = ClientPos(event->position());
    const morvex::FacePoint point = m_document->CurrentFacePoint();
    if (!HitTest(p.x(), p.y(), point.x, point.y)) return;
    // The document records the point as it was: the whole drag becomes one step.
    m_document->BeginPointDrag();
    if (!m_document->IsDraggingPoint()) return;
    m_dragging = true;
    m_lastX = p.x();
    m_lastY = p.y();
    setCursor(Qt::CrossCursor);
}

void LargeFaceView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    // Qt keeps sending moves to a pressed widget after the mouse has left it;
    // leaving ends the drag, as it does without a button held.
    if (!rect().contains(event->position().toPoint())) {
        EndDrag();
        return;
    }
    if (!m_document) return;
    const QPoint p = ClientPos(event->position());
    const morvex::FacePoint point = m_document->CurrentFacePoint();
    const int dx = p.x() - m_lastX, dy = p.y() - m_lastY;
    // The last position follows the mouse even when the mask stopped at a limit.
    m_lastX = p.x();
    m_lastY = p.y();
    setCursor(Qt::CrossCursor);
    // Once to the document, which keeps the point within reach; its notice
    // repaints the view.
    m_document->DragPointTo(point.x + dx, point.y + dy);
}

void LargeFaceView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) EndDrag();
}

void LargeFaceView::leaveEvent(QEvent* event) {
    EndDrag();
    FaceView::leaveEvent(event);
}

void LargeFaceView::StopDragging() {
    setCursor(Qt::ArrowCursor);
    m_dragging = false;
}

void LargeFaceView::EndDrag() {
    const bool dragging = m_dragging;
    StopDragging();
    if (dragging && m_document) m_document->EndPointDrag();
}

}  // namespace morvex::ui
