#include "ui/ViewZoom.h"

#include "facedata/FaceFormat.h"

namespace morvex::ui {

namespace {
int FloorDiv(int value, int divisor) {
    const int q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}
}  // namespace

QSize ClientSizeForZoom(int zoom, const ViewLayoutMetrics& m) {
    const int largeWidth = FaceWidth(FaceSize::Large) * zoom + 2 * m.edge;
    const int largeHeight = FaceHeight(FaceSize::Large) * zoom + 2 * m.edge;
    const int smallHeight = FaceHeight(FaceSize::Small) * zoom + 2 * m.edge;
    return QSize(m.margin + m.minListWidth + m.listGap + largeWidth + m.margin,
                 m.margin + largeHeight + m.viewGap + smallHeight + m.margin);
}

int FitZoom(const QSize& client, const ViewLayoutMetrics& metrics) {
    for (int zoom = kMaxZoom; zoom > kMinZoom; --zoom) {
        const QSize needed = ClientSizeForZoom(zoom, metrics);
        if (needed.width() <= client.width() && needed.height() <= client.height()) return zoom;
    }
    return kMinZoom;
}

QPoint WidgetToImage(const QPointF& widgetPos, const QPoint& contentOrigin, int zoom) {
    const QPoint p = widgetPos.toPoint() - contentOrigin;
    if (zoom <= 1) return p;
    return QPoint(FloorDiv(p.x(), zoom), FloorDiv(p.y(), zoom));
}

}  // namespace morvex::ui
