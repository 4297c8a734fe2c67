// Whole-factor zoom of the face views: the factors offered, the device
// pixels a face pixel takes on a screen of any scale, the largest factor
// that fits a client area, and the mapping from a view's widget
// coordinates to image pixels.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

class QPainter;

#include "facedata/FaceFormat.h"

namespace morvex::ui {

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 3;
// The zoom mode "fit to window"; the others are the factors themselves.
inline constexpr int kZoomFit = 0;

// The device pixels across one face pixel at zoom on a screen whose device
// pixel ratio is devicePixelRatio (1.5 at 150 %): the nearest whole number,
// at least 1, so that every face pixel is a sharp block of equal size (at
// 150 % a face at 1x takes 2 x 2 device pixels a pixel, at 125 % 1 x 1).
int FacePixelSpan(int zoom, double devicePixelRatio);
// The size an image of pixels takes at zoom, in the widget's
// (device-independent) pixels, rounded up to whole ones; that of a face.
QSize ShownSize(const QSize& pixels, int zoom, double devicePixelRatio);
QSize ShownFaceSize(morvex::FaceSize size, int zoom, double devicePixelRatio);

// The point nearest to logical that the painter puts on a whole device
// pixel: where a face image starts, so its blocks begin on pixel edges
// wherever the widget stands on a screen of a fractional scale.
QPointF DeviceAligned(const QPainter& painter, const QPointF& logical);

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
QSize ClientSizeForZoom(int zoom, const ViewLayoutMetrics& metrics, double devicePixelRatio = 1.0);

// The largest factor from kMinZoom to kMaxZoom whose layout fits client.
int FitZoom(const QSize& client, const ViewLayoutMetrics& metrics, double devicePixelRatio = 1.0);

// The image pixel under a widget position: the content origin removed, the
// position taken to whole device pixels, then divided down by the face
// pixel's span (rounding towards negative infinity, so the pixel left of
// the image is -1).
QPoint WidgetToImage(const QPointF& widgetPos, const QPoint& contentOrigin, int zoom, double devicePixelRatio = 1.0);

}  // namespace morvex::ui
