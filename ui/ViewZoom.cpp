/*
 * Converts between face pixels, device pixels and widget pixels, so that faces stay sharp on
 * screens with a fractional scale. Every face pixel covers the same whole number of device pixels,
 * given by FacePixelSpan. The shown size, the fitting zoom and the way back from a mouse position
 * all rest on that span, so they agree with each other.
 */
#include "ui/ViewZoom.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace morvex::ui {

namespace {
// C++ division rounds towards zero; this rounds down, so -1 by 3 is -1 and not 0.
int FloorDiv(int value, int divisor) {
    const int q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

// Widget pixels for a length of device pixels, rounded up.
int WidgetLength(int devicePixels, double devicePixelRatio) {
    // A hair below the whole number still counts as it: 320 device pixels at 1.6 are 200, not 201.
    return int(std::ceil(devicePixels / devicePixelRatio - 1e-9));
}
}  // namespace

int FacePixelSpan(int zoom, double devicePixelRatio) {
    // Written as a negation so that NaN is caught along with zero and negative ratios.
    if (!(devicePixelRatio > 0)) devicePixelRatio = 1.0;
    // Zoom 3 at 1.5 is 4.5 and becomes 5; a span that would round to 0 is raised to 1.
    return std::max(1, int(std::lround(zoom * devicePixelRatio)));
}

// 80 pixels at zoom 2 and ratio 1.6 have a span of 3, so 240 device pixels or 150 widget pixels.
QSize ShownSize(const QSize& pixels, int zoom, double devicePixelRatio) {
    const int span = FacePixelSpan(zoom, devicePixelRatio);
    if (!(devicePixelRatio > 0)) devicePixelRatio = 1.0;
    return QSize(WidgetLength(pixels.width() * span, devicePixelRatio),
                 WidgetLength(pixels.height() * span, devicePixelRatio));
}

QSize ShownFaceSize(FaceSize size, int zoom, double devicePixelRatio) {
    return ShownSize(QSize(FaceWidth(size), FaceHeight(size)), zoom, devicePixelRatio);
}

// Rounds the point in device space and maps it back, so that drawing from there starts on a whole
// device pixel. A transform without an inverse leaves the point as it is.
QPointF DeviceAligned(const QPainter& painter, const QPointF& logical) {
    const QTransform toDevice = painter.deviceTransform();
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    if (!invertible) return logical;
    const QPointF device = toDevice.map(logical);
    return back.map(QPointF(std::round(device.x()), std::round(device.y())));
}

QSize ClientSizeForZoom(int zoom, const ViewLayoutMetrics& m, double devicePixelRatio) {
    const QSize large = ShownFaceSize(FaceSize::Large, zoom, devicePixelRatio);
    const QSize small = ShownFaceSize(FaceSize::Small, zoom, devicePixelRatio);
    return QSize(m.margin + m.minListWidth + m.listGap + large.width() + 2 * m.edge + m.margin,
                 m.margin + large.height() + 2 * m.edge + m.viewGap + small.height() + 2 * m.edge + m.margin);
}

// Tries zooms from the largest down and takes the first that fits both ways. kMinZoom is the
// answer even when it does not fit.
int FitZoom(const QSize& client, const ViewLayoutMetrics& metrics, double devicePixelRatio) {
    for (int zoom = kMaxZoom; zoom > kMinZoom; --zoom) {
        const QSize needed = ClientSizeForZoom(zoom, metrics, devicePixelRatio);
        if (needed.width() <= client.width() && needed.height() <= client.height()) return zoom;
    }
    return kMinZoom;
}

QPoint WidgetToImage(const QPointF& widgetPos, const QPoint& contentOrigin, int zoom, double devicePixelRatio) {
    if (!(devicePixelRatio > 0)) devicePixelRatio = 1.0;
    const QPointF device = (widgetPos - QPointF(contentOrigin)) * devicePixelRatio;
    const QPoint p = device.toPoint();
    const int span = FacePixelSpan(zoom, devicePixelRatio);
    if (span <= 1) return p;
    // Rounding down keeps points left of or above the origin negative instead of folding them onto
    // pixel 0. The result is not limited to the image.
    return QPoint(FloorDiv(p.x(), span), FloorDiv(p.y(), span));
}

}  // namespace morvex::ui
