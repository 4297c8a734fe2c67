// A face image in the fitting dialog, each face pixel a square of whole
// device pixels: as many as the widget's size holds, up to those of the
// image's most factor (ui/ViewZoom.h), at the top left. So an enlarged
// preview shrinks by whole device pixels when the dialog has little room,
// and is never blurred.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

namespace morvex::ui {

class FacePreview : public QWidget {
    Q_OBJECT
public:
    // What it may show: images of these sizes (face pixels), each enlarged
    // at most so far.
    struct Shown {
        QSize pixels;
        int most;
    };
    FacePreview(std::vector<Shown> shown, QWidget* parent);

    // The face pixels 1:1, and the most it may be enlarged.
    void SetImage(const QImage& image, int most);
    const QImage& Image() const { return m_image; }
    // The device pixels across each face pixel in the widget's present size.
    int Span() const;

    // Room for each image it may show at its most; at least at 1x.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Shown> m_shown;
    QImage m_image;
    int m_most = 1;
};

}  // namespace morvex::ui
