// The three views of the current face. Each paints one current-face buffer
// through the palette; the large view adds the face-point mask and lets the
// user drag it. The views reach the main window only through commands.
#pragma once

#include <QFrame>
#include <QImage>
#include <cstdint>
#include <functional>

#include "toolkit/CommandTarget.h"
#include "facedata/FaceFormat.h"

class CFaceWnd : public QFrame {
    Q_OBJECT
public:
    // The client edge around the image, on every side, in pixels.
    static constexpr int kClientEdge = 2;

    CFaceWnd(morvex::FaceSize size, morvex::tk::CommandTarget* owner, QWidget* parent);
    ~CFaceWnd() override;

    morvex::FaceSize Size() const { return m_size; }
    // The window size the view needs to show its image whole.
    QSize WindowSize() const;
    // The image as painted (large view: with the mask).
    virtual QImage Compose() const;

    // Set by the main window, never owned: the palette (1024 bytes) and the
    // current-face buffer of the view's size.
    const uint8_t* m_pPalette = nullptr;
    const uint8_t* m_pImage = nullptr;
    // Called with the path of a file dropped on the view (one local file).
    std::function<void(morvex::FaceSize, const QString&)> m_dropHandler;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A mouse position in image coordinates.
    QPoint ClientPos(const QPointF& widgetPos) const;

    morvex::tk::CommandTarget* m_pOwner;
    morvex::FaceSize m_size;
};

class CLargeFaceWnd : public CFaceWnd {
    Q_OBJECT
public:
    CLargeFaceWnd(morvex::tk::CommandTarget* owner, QWidget* parent);

    QImage Compose() const override;
    bool IsDragging() const { return m_bDragging; }

    // The mask over a 240 x 240 face at face point (x, y), blended:
    // out = (127 * mask + 128 * face + 127) / 255 per channel.
    static QImage ComposeMasked(const uint8_t* image, const uint8_t* palette, int x, int y);
    // Whether image pixel (px, py) is inside the painted mask at (x, y).
    static bool InPaintedMask(int px, int py, int x, int y);
    // Whether a press at (mx, my) grabs the mask at (x, y).
    static bool HitTest(int mx, int my, int x, int y);
    // One blended channel value.
    static constexpr int Blend(int mask, int face) { return (127 * mask + 128 * face + 127) / 255; }

    // The current face's entry of the face-point table, never owned.
    uint8_t* m_pPointX = nullptr;
    uint8_t* m_pPointY = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void EndDrag();

    int m_nLastX = 0;
    int m_nLastY = 0;
    bool m_bDragging = false;
};

class CSmallFaceWnd : public CFaceWnd {
    Q_OBJECT
public:
    CSmallFaceWnd(morvex::tk::CommandTarget* owner, QWidget* parent);
};

class CTinyFaceWnd : public CFaceWnd {
    Q_OBJECT
public:
    CTinyFaceWnd(morvex::tk::CommandTarget* owner, QWidget* parent);
};
