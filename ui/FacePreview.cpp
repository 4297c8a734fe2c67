/*
 * Paints one image unblended at the largest whole-pixel enlargement that fits, worked out again at
 * each paint from the widget's size, while the size hints depend only on the sizes given at
 * construction.
 */
#include "ui/FacePreview.h"

#include <QPainter>

#include "ui/ViewZoom.h"

namespace morvex::ui {

FacePreview::FacePreview(std::vector<Shown> shown, QWidget* parent) : QWidget(parent), m_shown(std::move(shown)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FacePreview::SetImage(const QImage& image, int most) {
    m_image = image;
    m_most = std::max(1, most);
    // A repaint is enough: the hints do not depend on the image set here, so the layout stays put.
    update();
}

int FacePreview::Span() const {
    const double dpr = devicePixelRatioF();
    // Tries spans downwards; the tiny tolerance absorbs rounding in the division. At a ratio of
    // 1.25, a 64-pixel-wide image takes 204.8 units at span 4 and 153.6 at span 3, so a width of
    // 200 gives 3 if the height allows. Span 1 is returned even when it does not fit.
    for (int span = FacePixelSpan(m_most, dpr); span > 1; --span) {
        const QSizeF shown = QSizeF(m_image.size()) * (span / dpr);
        if (shown.width() <= width() + 1e-9 && shown.height() <= height() + 1e-9) return span;
    }
    return 1;
}

QSize FacePreview::sizeHint() const {
    QSize room;
    for (const Shown& shown : m_shown) room = room.expandedTo(ShownSize(shown.pixels, shown.most, devicePixelRatioF()));
    return room;
}

QSize FacePreview::minimumSizeHint() const {
    QSize room;
    for (const Shown& shown : m_shown) room = room.expandedTo(ShownSize(shown.pixels, 1, devicePixelRatioF()));
    return room;
}

void FacePreview::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double dpr = devicePixelRatioF();
    const double pixel = Span() / dpr;
    painter.drawImage(QRectF(DeviceAligned(painter, QPointF(0, 0)), QSizeF(m_image.size()) * pixel), m_image);
}

}  // namespace morvex::ui
