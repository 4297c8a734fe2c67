// The fitting dialog's picture with the frame that becomes the face drawn
// over it: drag to move the frame, turn the wheel to zoom it. The view
// shows the picture and the whole frame, however far the frame reaches
// beyond the picture (contain zoomed out), so it can always be seen and
// grabbed.
#pragma once

#include <QImage>
#include <QWidget>

#include "facedata/FaceFormat.h"
#include "picture/FitGeometry.h"

namespace morvex::ui {

class FitSourceView : public QWidget {
    Q_OBJECT
public:
    // The picture's size, and the preview that shows it.
    FitSourceView(int pictureWidth, int pictureHeight, const morvex::RgbaPicture& preview, QWidget* parent);

    // The frame of the size placed by options (kept within the fit's rules).
    void SetFrame(morvex::FaceSize size, const morvex::FitOptions& options);
    const morvex::FitOptions& Options() const { return m_options; }
    // The frame and the picture as drawn, in widget coordinates.
    QRectF FrameRect() const;
    QRectF PictureRect() const;
    // Picture pixels per widget pixel.
    double Scale() const { return m_scale; }
    bool IsDragging() const { return m_dragging; }
    QSize sizeHint() const override;

signals:
    // The frame moved or zoomed.
    void optionsChanged();
    // A drag of the frame ended.
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The frame in picture pixels.
    QRectF Frame() const;
    // Fits the picture and the frame into the view.
    void Layout();
    QPointF ToWidget(QPointF picturePoint) const;

    int m_width, m_height;  // the picture's
    morvex::RgbaPicture m_preview;
    QImage m_shown;        // the preview at the size it is drawn
    QRectF m_extent;       // what the view shows, in picture pixels: the picture and the frame
    QPointF m_origin;      // where the extent's top left is drawn
    double m_scale = 1.0;  // picture pixels per widget pixel
    morvex::FaceSize m_size = morvex::FaceSize::Large;
    morvex::FitOptions m_options;
    bool m_dragging = false;
    QPointF m_lastPos;
};

}  // namespace morvex::ui
