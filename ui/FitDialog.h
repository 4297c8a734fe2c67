// The fitting dialog: how a picture becomes a face. It names the face, the
// size and the picture, shows the picture with the frame that becomes the
// face (ui/FitSourceView.h) and under it the zoom with buttons to centre and
// reset the frame and a warning when the picture is enlarged; beside it the
// choices (cover or contain, nearest colours or error diffusion with its
// strength, the background colour from the game's palette or any) over the
// result at 1:1, and the result enlarged. On a small screen the picture's
// view shrinks and the enlarged result steps down by whole factors
// (ui/FacePreview.h), so the dialog fits a laptop's screen. With two sizes (the large and the small face from one
// picture) each size has its own frame; the choices are the same for both.
// It works on the picture's preview, of bounded size whatever the picture;
// the result is mapped from the picture itself, only the frame's part.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <vector>

#include "facedata/FaceFormat.h"
#include "picture/FaceMapping.h"
#include "picture/FittingPicture.h"
#include "ui/FacePreview.h"
#include "ui/FitSourceView.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace morvex::ui {

class PaletteGrid;

// What the dialog names besides the size.
struct FitSubject {
    QString faceLabel;  // the face the picture goes into, "[012]"
    QString fileName;   // the picture's file name
};

class FitDialog : public QDialog {
    Q_OBJECT
public:
    // The picture, its preview prepared, must outlive the dialog. sizes: one
    // size, or several, each fitted by its own frame. choices: the fit, the
    // colours, the strength and the background to start with (its frame
    // is not used: every frame starts centred and unzoomed).
    FitDialog(const morvex::picture::FittingPicture& picture, std::vector<morvex::FaceSize> sizes,
            const FitSubject& subject, const morvex::FitOptions& choices, QWidget* parent);
    ~FitDialog() override;

    // The face image of a size as the options stand (after OK: the result),
    // mapped from the picture; empty, with the reason, when the picture
    // could not be read again.
    std::vector<uint8_t> Result(morvex::FaceSize size, morvex::picture::DecodeFailure* failure = nullptr) const;
    morvex::FitOptions Options(morvex::FaceSize size) const;
    // The fit, colours, strength and background as chosen (with a centred,
    // unzoomed frame), to start the next dialog with.
    morvex::FitOptions Choices() const;
    // The size whose frame is being edited.
    morvex::FaceSize EditedSize() const { return m_sizes[size_t(m_editing)]; }
    void SetEditedSize(morvex::FaceSize size);
    void SetOptions(morvex::FaceSize size, const morvex::FitOptions& options);
    // The edited frame centred on the picture at its zoom; put back as it started.
    void CentreFrame();
    void ResetFrame();

    // The parts, for tests.
    const morvex::picture::FittingPicture& Picture() const { return m_picture; }
    FitSourceView* SourceView() const { return m_sourceView; }
    FacePreview* ActualView() const { return m_actualView; }
    FacePreview* EnlargedView() const { return m_enlargedView; }
    QComboBox* FitChoice() const { return m_fitChoice; }
    QComboBox* DitherChoice() const { return m_ditherChoice; }
    QSpinBox* StrengthChoice() const { return m_strengthChoice; }
    QComboBox* SizeChoice() const { return m_sizeChoice; }
    QPushButton* BackgroundButton() const { return m_backgroundButton; }
    PaletteGrid* BackgroundPalette() const { return m_paletteGrid; }
    QPushButton* CentreButton() const { return m_centreButton; }
    QPushButton* ResetButton() const { return m_resetButton; }
    QLabel* SubjectText() const { return m_subjectText; }
    QLabel* PictureText() const { return m_pictureText; }
    QLabel* ZoomText() const { return m_zoomText; }
    QLabel* EnlargementText() const { return m_enlargementText; }
    // The options the preview was last mapped with.
    const morvex::FitOptions& PreviewedOptions() const { return m_previewed; }

private:
    void BuildControls();
    QLayout* BuildLayout();
    void OnOptionsChanged();
    void SetBackground(morvex::RgbColour colour);
    void ChooseAnyBackground();
    void ShowControls();
    void ShowFrameTexts();
    void UpdatePreview();
    void SetEditedFrame(const morvex::FitOptions& options);

    const morvex::picture::FittingPicture& m_picture;
    std::vector<morvex::FaceSize> m_sizes;
    FitSubject m_subject;
    std::vector<morvex::FitOptions> m_options;  // one per size
    morvex::FitOptions m_previewed;
    int m_editing = 0;
    bool m_updating = false;
    FitSourceView* m_sourceView = nullptr;
    QLabel* m_subjectText = nullptr;
    QLabel* m_pictureText = nullptr;
    FacePreview* m_actualView = nullptr;
    FacePreview* m_enlargedView = nullptr;
    QLabel* m_zoomText = nullptr;
    QLabel* m_enlargementText = nullptr;
    QComboBox* m_fitChoice = nullptr;
    QComboBox* m_ditherChoice = nullptr;
    QSpinBox* m_strengthChoice = nullptr;
    QComboBox* m_sizeChoice = nullptr;
    QPushButton* m_backgroundButton = nullptr;
    PaletteGrid* m_paletteGrid = nullptr;
    QPushButton* m_centreButton = nullptr;
    QPushButton* m_resetButton = nullptr;
};

}  // namespace morvex::ui
