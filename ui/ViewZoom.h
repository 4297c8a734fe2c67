// Whole-factor zoom of the face views: the factors offered, the largest one
// that fits a client area, and the mapping from a view's widget
// coordinates to image pixels.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

namespace morvex::ui {

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 3;
// The zoom mode "fit to window"; the others are the factors themselves.
inline constexpr int kZoomFit = 0;

// The client size the main window's layout needs for the views at zoom,
// with the face list at least minListWidth wide. margin is the gap at the
// window's edges, listGap the gap between list and views, viewGap the gap
// below the large view, edge the frame of each view on every side.
struct ViewLayoutMetrics {
    int margin;
    int listGap;
    int viewGap;
    int edge;
    int minListWidth;
};
QSize ClientSizeForZoom(int zoom, const ViewLayoutMetrics& metrics);

// The largest factor from kMinZoom to kMaxZoom whose layout fits client.
int FitZoom(const QSize& client, const ViewLayoutMetrics& metrics);

// The image pixel under a widget position: positions are taken to whole
// pixels, then the content origin removed and divided down by zoom
// (rounding towards negative infinity, so the pixel left of the image is -1).
QPoint WidgetToImage(const QPointF& widgetPos, const QPoint& contentOrigin, int zoom);

}  // namespace morvex::ui
