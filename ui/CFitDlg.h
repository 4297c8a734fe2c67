// The fitting dialog: how a picture becomes a face. It shows the picture
// with the frame that becomes the face (drag to move it, wheel to zoom),
// the result at 1:1 and enlarged, and the choices: nearest colours or error
// diffusion, cover or contain on a background colour. With two sizes (the
// large and the small face from one picture) each size has its own frame.
// It works on the picture's preview, of bounded size whatever the picture;
// the result is mapped from the picture itself, only the frame's part.
#pragma once

#include <QDialog>
#include <QImage>
#include <vector>

#include "facedata/FaceFormat.h"
#include "picture/FaceMapping.h"
#include "picture/FittingPicture.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class CFitSourceView;

class CFitDlg : public QDialog {
    Q_OBJECT
public:
    // The picture, its preview prepared, must outlive the dialog. sizes: one
    // size, or several, each fitted by its own frame.
    CFitDlg(const morvex::picture::FittingPicture& picture, std::vector<morvex::FaceSize> sizes, QWidget* parent);
    ~CFitDlg() override;

    // The face image of a size as the options stand (after OK: the result),
    // mapped from the picture; empty, with the reason, when the picture
    // could not be read again.
    std::vector<uint8_t> Result(morvex::FaceSize size, morvex::picture::DecodeFailure* failure = nullptr) const;
    morvex::FitOptions Options(morvex::FaceSize size) const;
    // The size whose frame is being edited.
    morvex::FaceSize EditedSize() const { return m_sizes[size_t(m_editing)]; }
    void SetEditedSize(morvex::FaceSize size);
    void SetOptions(morvex::FaceSize size, const morvex::FitOptions& options);

    // The parts, for tests.
    const morvex::picture::FittingPicture& Picture() const { return m_picture; }
    CFitSourceView* SourceView() const { return m_pSource; }
    QLabel* ActualView() const { return m_pActual; }
    QLabel* EnlargedView() const { return m_pEnlarged; }
    QComboBox* FitChoice() const { return m_pFit; }
    QComboBox* DitherChoice() const { return m_pDither; }
    QComboBox* SizeChoice() const { return m_pSizeChoice; }

private:
    void OnOptionsChanged();
    void ChooseBackground();
    void UpdatePreview();
    void ShowControls();

    const morvex::picture::FittingPicture& m_picture;
    std::vector<morvex::FaceSize> m_sizes;
    std::vector<morvex::FitOptions> m_options;  // one per size
    int m_editing = 0;
    bool m_updating = false;
    CFitSourceView* m_pSource = nullptr;
    QLabel* m_pActual = nullptr;
    QLabel* m_pEnlarged = nullptr;
    QComboBox* m_pFit = nullptr;
    QComboBox* m_pDither = nullptr;
    QComboBox* m_pSizeChoice = nullptr;
    QPushButton* m_pBackground = nullptr;
};

// The picture scaled to the view with the frame drawn over it.
class CFitSourceView : public QWidget {
    Q_OBJECT
public:
    // The picture's size, and the preview that shows it.
    CFitSourceView(int pictureWidth, int pictureHeight, const morvex::RgbaPicture& preview, QWidget* parent);

    void SetFrame(morvex::FaceSize size, const morvex::FitOptions& options);
    const morvex::FitOptions& Options() const { return m_options; }
    // The frame as drawn, in widget coordinates.
    QRectF FrameRect() const;
    // Picture pixels per widget pixel.
    double Scale() const { return m_scale; }

signals:
    void optionsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Layout();

    int m_width, m_height;  // the picture's
    morvex::RgbaPicture m_preview;
    QImage m_shown;     // the preview scaled to the view
    QRectF m_shownRect; // where it is drawn
    double m_scale = 1.0;
    morvex::FaceSize m_size = morvex::FaceSize::Large;
    morvex::FitOptions m_options;
    bool m_bDragging = false;
    QPointF m_lastPos;
};
