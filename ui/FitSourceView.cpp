#include "ui/FitSourceView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/FitFrame.h"

using morvex::FaceSize;
using morvex::FitOptions;

namespace morvex::ui {

namespace {
constexpr int kViewSide = 300;      // the width and height the view asks for (it grows with the dialog)
constexpr int kLeastSide = 200;     // and the least it takes on a small screen
constexpr double kMargin = 6;       // room around the frame, so its edge can be grabbed
constexpr double kWheelStep = 1.1;  // zoom per wheel notch
}  // namespace

FitSourceView::FitSourceView(int pictureWidth, int pictureHeight, const morvex::RgbaPicture& preview, QWidget* parent)
    : QWidget(parent), m_width(pictureWidth), m_height(pictureHeight), m_preview(preview) {
    setMinimumSize(kLeastSide, kLeastSide);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    Layout();
}

QRectF FitSourceView::Frame() const {
    const morvex::FitFrame frame = morvex::ComputeFitFrame(m_width, m_height, morvex::FaceWidth(m_size),
                                                           morvex::FaceHeight(m_size), m_options);
    return QRectF(frame.x, frame.y, frame.width, frame.height);
}

QPointF FitSourceView::ToWidget(QPointF p) const { return m_origin + (p - m_extent.topLeft()) / m_scale; }

QRectF FitSourceView::FrameRect() const {
    const QRectF frame = Frame();
    return QRectF(ToWidget(frame.topLeft()), frame.size() / m_scale);
}

QRectF FitSourceView::PictureRect() const { return QRectF(ToWidget(QPointF(0, 0)), QSizeF(m_width, m_height) / m_scale); }

void FitSourceView::Layout() {
    if (m_width <= 0 || m_height <= 0) return;
    const QRectF whole = QRectF(0, 0, m_width, m_height).united(Frame());
    // While a drag goes on the view only widens, so the picture stays put under the hand.
    m_extent = m_dragging ? m_extent.united(whole) : whole;
    const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (room.width() <= 0 || room.height() <= 0) return;
    m_scale = std::max(m_extent.width() / room.width(), m_extent.height() / room.height());
    m_origin = room.center() - QPointF(m_extent.width(), m_extent.height()) / (2 * m_scale);
    // The preview is of bounded size, so this stays quick however large the
    // picture; it is scaled to the screen's own pixels, so it is as sharp on
    // a dense screen.
    const double dpr = devicePixelRatioF();
    const QSize shown = (PictureRect().size() * dpr).toSize().expandedTo(QSize(1, 1));
    if (shown != m_shown.size() && m_preview.width > 0 && m_preview.height > 0) {
        const QImage preview(m_preview.pixels, m_preview.width, m_preview.height, m_preview.width * 4,
                             QImage::Format_RGBA8888);
        m_shown = preview.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shown.setDevicePixelRatio(dpr);
    }
}

void FitSourceView::resizeEvent(QResizeEvent*) { Layout(); }

QSize FitSourceView::sizeHint() const { return QSize(kViewSide, kViewSide); }

void FitSourceView::SetFrame(FaceSize size, const FitOptions& options) {
    m_size = size;
    m_options = fit::KeptFrame(m_width, m_height, size, options);
    Layout();
    update();
}

void FitSourceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QRectF frame = FrameRect();
    // What the face shows beyond the picture: the background.
    const morvex::RgbColour background = m_options.background;
    painter.fillRect(frame, QColor(background.r, background.g, background.b));
    painter.drawImage(PictureRect(), m_shown);
    // Dim what stays outside the frame, then outline the frame.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRect(frame);
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

void FitSourceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_lastPos = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void FitSourceView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    const QPointF delta = event->position() - m_lastPos;
    m_lastPos = event->position();
    m_options.offsetX += delta.x() * m_scale;
    m_options.offsetY += delta.y() * m_scale;
    m_options = fit::KeptFrame(m_width, m_height, m_size, m_options);
    if (!m_extent.contains(Frame())) Layout();
    update();
    emit optionsChanged();
}

void FitSourceView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging) return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    Layout();
    update();
    emit dragFinished();
}

void FitSourceView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    m_options.zoom *= std::pow(kWheelStep, notches);
    m_options = fit::KeptFrame(m_width, m_height, m_size, m_options);
    Layout();
    update();
    emit optionsChanged();
    event->accept();
}

}  // namespace morvex::ui
