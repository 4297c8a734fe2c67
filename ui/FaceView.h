// The three views of the current face. Each paints one working image of the
// document's current face through the palette and repaints when the document
// says that image changed; the large view adds the face-point mask and lets
// the user drag it, each move going once to the document. What else the user
// asks of a view (open a file, a context menu, a dropped file) it announces
// for the window to carry out.
#pragma once

#include <QFrame>
#include <QImage>
#include <cstdint>

#include "facedata/FaceFormat.h"

namespace morvex {
class FaceDocument;
class FaceChanges;
}  // namespace morvex

namespace morvex::ui {

class FaceView : public QFrame {
    Q_OBJECT
public:
    // The client edge around the image, on every side, in pixels.
    static constexpr int kClientEdge = 2;

    FaceView(morvex::FaceSize size, QWidget* parent);
    ~FaceView() override;

    morvex::FaceSize Size() const { return m_size; }
    // The size the view needs to show its image whole at its zoom on its
    // screen: its fixed size.
    QSize WindowSize() const;
    // Each image pixel is shown as a zoom x zoom block (1 to 3), of whole
    // device pixels on a screen of any scale (ui/ViewZoom.h); the view
    // takes the size that needs.
    void SetZoom(int zoom);
    int Zoom() const { return m_zoom; }
    // The image as painted (large view: with the mask).
    virtual QImage Compose() const;

    // The document whose current face the view shows, never owned; null shows grey.
    void SetDocument(morvex::FaceDocument* document);
    morvex::FaceDocument* Document() const { return m_document; }

signals:
    // A double-click: open a file into this size.
    void openRequested(morvex::FaceSize size);
    // A context menu at this screen point.
    void contextMenuRequested(morvex::FaceSize size, const QPoint& screenPoint);
    // One local file dropped on the view.
    void fileDropped(morvex::FaceSize size, const QString& path);

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    virtual void DocumentChanged(const morvex::FaceChanges& changes);
    const uint8_t* Image() const;
    const uint8_t* Palette() const;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A mouse position in image coordinates.
    QPoint ClientPos(const QPointF& widgetPos) const;

    morvex::FaceSize m_size;
    int m_zoom = 1;
    morvex::FaceDocument* m_document = nullptr;
    QMetaObject::Connection m_documentConnection;
};

class LargeFaceView : public FaceView {
    Q_OBJECT
public:
    explicit LargeFaceView(QWidget* parent);

    QImage Compose() const override;
    bool IsDragging() const { return m_dragging; }
    // Hidden, the view shows the face's own colours and a press drags nothing.
    void SetMaskShown(bool shown);
    bool IsMaskShown() const { return m_maskShown; }

    // The mask over a 240 x 240 face at face point (x, y), blended:
    // out = (127 * mask + 128 * face + 127) / 255 per channel.
    static QImage ComposeMasked(const uint8_t* image, const uint8_t* palette, int x, int y);
    // Whether image pixel (px, py) is inside the painted mask at (x, y).
    static bool InPaintedMask(int px, int py, int x, int y);
    // Whether a press at (mx, my) grabs the mask at (x, y).
    static bool HitTest(int mx, int my, int x, int y);
    // One blended channel value.
    static constexpr int Blend(int mask, int face) { return (127 * mask + 128 * face + 127) / 255; }

protected:
    void DocumentChanged(const morvex::FaceChanges& changes) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Ends the view's drag and the document's.
    void EndDrag();
    // The view's part of a drag that ended: the cursor and the state.
    void StopDragging();

    int m_lastX = 0;
    int m_lastY = 0;
    bool m_dragging = false;
    bool m_maskShown = true;
};

class SmallFaceView : public FaceView {
    Q_OBJECT
public:
    explicit SmallFaceView(QWidget* parent);
};

class TinyFaceView : public FaceView {
    Q_OBJECT
public:
    explicit TinyFaceView(QWidget* parent);
};

}  // namespace morvex::ui
