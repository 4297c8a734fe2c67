#include "ui/CFaceWnd.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "document/FaceDocument.h"
#include "facedata/Bitmap.h"
#include "ui/ViewZoom.h"

using morvex::FaceSize;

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

// --- CFaceWnd ---------------------------------------------------------------------

CFaceWnd::CFaceWnd(FaceSize size, QWidget* parent) : QFrame(parent), m_size(size) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kClientEdge);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setAcceptDrops(true);
    resize(WindowSize());
}

namespace {
// The one local file a drag carries, or empty.
QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
    return data->urls().front().toLocalFile();
}
}  // namespace

void CFaceWnd::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CFaceWnd::dropEvent(QDropEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    emit fileDropped(m_size, path);
}

CFaceWnd::~CFaceWnd() = default;

QSize CFaceWnd::WindowSize() const {
    return QSize(morvex::FaceWidth(m_size) * m_nZoom + 2 * kClientEdge,
                 morvex::FaceHeight(m_size) * m_nZoom + 2 * kClientEdge);
}

void CFaceWnd::SetZoom(int zoom) {
    zoom = std::clamp(zoom, morvex::view::kMinZoom, morvex::view::kMaxZoom);
    if (zoom == m_nZoom) return;
    m_nZoom = zoom;
    resize(WindowSize());
    update();
}

void CFaceWnd::SetDocument(morvex::FaceDocument* document) {
    if (m_documentConnection) disconnect(m_documentConnection);
    m_pDocument = document;
    if (document)
        m_documentConnection = connect(document, &morvex::FaceDocument::changed, this,
                                       [this](const morvex::FaceChanges& changes) { DocumentChanged(changes); });
    update();
}

void CFaceWnd::DocumentChanged(const morvex::FaceChanges& changes) {
    if (!m_pDocument) return;
    if (changes.Touches(m_pDocument->CurrentSlot(), morvex::FaceChange::WorkingImage(m_size) |
                                                        morvex::FaceChange::kCurrentFace))
        update();
}

const uint8_t* CFaceWnd::Image() const { return m_pDocument ? m_pDocument->CurrentImage(m_size) : nullptr; }
const uint8_t* CFaceWnd::Palette() const { return m_pDocument ? m_pDocument->Palette() : nullptr; }

QImage CFaceWnd::Compose() const { return FaceImage(Image(), Palette(), m_size); }

void CFaceWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Whole-pixel scaling only: on dense screens each face pixel becomes a block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect client = contentsRect();
    painter.drawImage(
        QRect(client.topLeft(), QSize(morvex::FaceWidth(m_size) * m_nZoom, morvex::FaceHeight(m_size) * m_nZoom)),
        Compose());
    drawFrame(&painter);
}

void CFaceWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit openRequested(m_size);
}

void CFaceWnd::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuRequested(m_size, event->globalPos()); }

QPoint CFaceWnd::ClientPos(const QPointF& widgetPos) const {
    return morvex::view::WidgetToImage(widgetPos, contentsRect().topLeft(), m_nZoom);
}

CSmallFaceWnd::CSmallFaceWnd(QWidget* parent) : CFaceWnd(FaceSize::Small, parent) {}

CTinyFaceWnd::CTinyFaceWnd(QWidget* parent) : CFaceWnd(FaceSize::Tiny, parent) {}

// --- CLargeFaceWnd ----------------------------------------------------------------

CLargeFaceWnd::CLargeFaceWnd(QWidget* parent) : CFaceWnd(FaceSize::Large, parent) {
    // Moves must arrive whatever the button state, so that leaving the view
    // can be noticed during a drag.
    setMouseTracking(true);
}

bool CLargeFaceWnd::InPaintedMask(int px, int py, int x, int y) {
    if (px >= x + kBarLeft && px < x + kBarPaintedRight && py >= y + kBarTop && py < y + kBarBottom) return true;
    // The ellipse inscribed in (x, y)-(x + 160, y + 180), sampled at pixel centres.
    const double rx = kEllipseWidth / 2.0, ry = kEllipseHeight / 2.0;
    const double dx = (px + 0.5 - (x + rx)) / rx;
    const double dy = (py + 0.5 - (y + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool CLargeFaceWnd::HitTest(int mx, int my, int x, int y) {
    if (mx >= x + kBarLeft && mx < x + kBarHitRight && my >= y + kBarTop && my < y + kBarBottom) return true;
    const double dx = (mx - x - kEllipseWidth / 2) * 0.0125;
    const double dy = (my - y - kEllipseHeight / 2) * 0.011111111111111112;
    return dx * dx + dy * dy <= 1.0;
}

QImage CLargeFaceWnd::ComposeMasked(const uint8_t* image, const uint8_t* palette, int x, int y) {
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

void CLargeFaceWnd::SetMaskShown(bool shown) {
    if (!shown) EndDrag();
    m_bShowMask = shown;
    update();
}

QImage CLargeFaceWnd::Compose() const {
    if (!m_bShowMask) return CFaceWnd::Compose();
    const morvex::FacePoint point = m_pDocument ? m_pDocument->CurrentFacePoint() : morvex::FacePoint{0, 0};
    return ComposeMasked(Image(), Palette(), point.x, point.y);
}

void CLargeFaceWnd::DocumentChanged(const morvex::FaceChanges& changes) {
    if (!m_pDocument) return;
    // A drag ends with the face it moves: another face shown, an undo, a reopen.
    if (m_bDragging && !m_pDocument->IsDraggingPoint()) StopDragging();
    if (changes.Touches(std::max(0, m_pDocument->CurrentSlot()),
                        morvex::FaceChange::kFacePoint | morvex::FaceChange::WorkingImage(m_size) |
                            morvex::FaceChange::kCurrentFace))
        update();
}

void CLargeFaceWnd::mousePressEvent(QMouseEvent* event) {
    // Without a face there is no mask to grab.
    if (event->button() != Qt::LeftButton || !m_bShowMask || !m_pDocument || !m_pDocument->HasCurrentFace()) return;
    const QPoint p = ClientPos(event->position());
    const morvex::FacePoint point = m_pDocument->CurrentFacePoint();
    if (!HitTest(p.x(), p.y(), point.x, point.y)) return;
    // The document records the point as it was: the whole drag becomes one step.
    m_pDocument->BeginPointDrag();
    if (!m_pDocument->IsDraggingPoint()) return;
    m_bDragging = true;
    m_nLastX = p.x();
    m_nLastY = p.y();
    setCursor(Qt::CrossCursor);
}

void CLargeFaceWnd::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging) return;
    // Qt keeps sending moves to a pressed widget after the mouse has left it;
    // leaving ends the drag, as it does without a button held.
    if (!rect().contains(event->position().toPoint())) {
        EndDrag();
        return;
    }
    if (!m_pDocument) return;
    const QPoint p = ClientPos(event->position());
    const morvex::FacePoint point = m_pDocument->CurrentFacePoint();
    const int newX = std::clamp(point.x + (p.x() - m_nLastX), 0, morvex::kFacePointMaxX);
    const int newY = std::clamp(point.y + (p.y() - m_nLastY), 0, morvex::kFacePointMaxY);
    // The last position follows the mouse even when the mask stopped at a limit.
    m_nLastX = p.x();
    m_nLastY = p.y();
    setCursor(Qt::CrossCursor);
    // Once to the document; its notice repaints the view.
    m_pDocument->DragPointTo(newX, newY);
}

void CLargeFaceWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_bDragging) EndDrag();
}

void CLargeFaceWnd::leaveEvent(QEvent* event) {
    EndDrag();
    CFaceWnd::leaveEvent(event);
}

void CLargeFaceWnd::StopDragging() {
    setCursor(Qt::ArrowCursor);
    m_bDragging = false;
}

void CLargeFaceWnd::EndDrag() {
    const bool dragging = m_bDragging;
    StopDragging();
    if (dragging && m_pDocument) m_pDocument->EndPointDrag();
}
