/*
 * Lets the user place a frame on a picture and choose how the framed part becomes a face.
 * m_options runs parallel to m_sizes, one set of options per size, and m_editing is the index of
 * the pair on show. A drag or zoom in the source view is copied into m_options and refreshes only
 * the texts and the preview. Other changes also go into m_options first, then through
 * ShowControls, which writes the edited set back into the widgets with m_updating raised. The
 * preview is mapped from the picture's prepared preview, while Result maps the same options
 * through the picture itself.
 */
#include "ui/CFitDlg.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

#include "facedata/Bitmap.h"
#include "ui/CPaletteGrid.h"
#include "ui/FitFrame.h"

using morvex::DitherMode;
using morvex::FaceSize;
using morvex::FitMode;
using morvex::FitOptions;

namespace {

constexpr int kStrengthMost = 100;  // the strength box's per cent for a strength of 1

// Clamps before rounding, so 0.256 shows as 26 and 1.7 as 100. OnOptionsChanged does the reverse
// by dividing by kStrengthMost.
int StrengthPercent(double strength) { return int(std::lround(std::clamp(strength, 0.0, 1.0) * kStrengthMost)); }

QString SizeName(FaceSize size) {
    switch (size) {
        case FaceSize::Large: return CFitDlg::tr("大头像 (240×240)");
        case FaceSize::Small: return CFitDlg::tr("小头像 (64×80)");
        case FaceSize::Tiny: return CFitDlg::tr("微头像 (32×40)");
    }
    // Reached only by a value outside the three cases.
    return {};
}

// How much the enlarged view magnifies each size.
int Enlargement(FaceSize size) { return size == FaceSize::Large ? 2 : size == FaceSize::Small ? 4 : 8; }

QSize FaceQSize(FaceSize size) { return QSize(morvex::FaceWidth(size), morvex::FaceHeight(size)); }

// Turns palette indices into a picture Qt can draw. RGB32 rows are four bytes a pixel with no
// padding, so the whole image can be filled as one run of uint32_t.
QImage FaceQImage(const std::vector<uint8_t>& image, FaceSize size) {
    QImage out(FaceQSize(size), QImage::Format_RGB32);
    // ImageToRgb32 gets a bare pointer and no length, so a buffer of the wrong size, an empty one
    // included, becomes a plain grey face instead of being read.
    if (image.size() != size_t(morvex::FacePixelBytes(size))) {
        out.fill(Qt::gray);
        return out;
    }
    morvex::ImageToRgb32(image.data(), morvex::BuiltInPalette(), out.width(), out.height(),
                         reinterpret_cast<uint32_t*>(out.bits()));
    return out;
}

QColor ToQColor(morvex::RgbColour c) { return QColor(c.r, c.g, c.b); }

// A factor as people write it: 12, 1.5, 2.35.
QString Factor(double value) { return QString::number(value, 'g', 3); }

QPushButton* PlainButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Push buttons in a dialog are auto-default, so the one with the focus would otherwise take
    // Return.
    button->setAutoDefault(false);  // Return stays OK's
    return button;
}

}  // namespace

// The order matters: the options are filled before anything reads them, and the signals are
// connected after the boxes have their items, because adding the first item to an empty box
// already changes its current index.
CFitDlg::CFitDlg(const morvex::picture::FittingPicture& picture, std::vector<FaceSize> sizes,
                 const FitSubject& subject, const FitOptions& choices, QWidget* parent)
    : QDialog(parent), m_picture(picture), m_sizes(std::move(sizes)), m_subject(subject) {
    // EditedSize and the options are looked up by m_editing, which starts at 0, so there has to be
    // at least one size.
    if (m_sizes.empty()) m_sizes.push_back(FaceSize::Large);
    // Only the four choices that all sizes share are taken over. Zoom and offsets stay at their
    // defaults, so each frame starts afresh on this picture.
    FitOptions start;
    start.fit = choices.fit;
    start.dither = choices.dither;
    start.strength = std::clamp(choices.strength, 0.0, 1.0);
    start.background = choices.background;
    m_options.assign(m_sizes.size(), start);
    setWindowTitle(tr("适配图片"));
    BuildControls();
    setLayout(BuildLayout());

    // The view already holds the new frame, so it is only copied here. ShowControls would hand the
    // same frame back to the view in the middle of a drag.
    connect(m_pSource, &CFitSourceView::optionsChanged, this, [this] {
        m_options[size_t(m_editing)] = m_pSource->Options();
        ShowFrameTexts();
        UpdatePreview();
    });
    // The last preview of a drag was a draft, so the release has to map it once more in full.
    connect(m_pSource, &CFitSourceView::dragFinished, this, &CFitDlg::UpdatePreview);
    connect(m_pFit, &QComboBox::currentIndexChanged, this, &CFitDlg::OnOptionsChanged);
    connect(m_pDither, &QComboBox::currentIndexChanged, this, &CFitDlg::OnOptionsChanged);
    connect(m_pStrength, &QSpinBox::valueChanged, this, &CFitDlg::OnOptionsChanged);
    connect(m_pSizeChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A box without a current item reports -1, which must not become an index into m_sizes.
        if (m_updating || index < 0) return;
        m_editing = index;
        ShowControls();
    });
    connect(m_pPaletteGrid, &CPaletteGrid::chosen, this, [this](int index) {
        SetBackground(CPaletteGrid::Colour(index));
        // The grid is a widget inside the menu, not an ordinary entry, so a choice in it has to
        // close the menu itself.
        if (QMenu* menu = m_pBackground->menu()) menu->close();
    });
    connect(m_pCentre, &QPushButton::clicked, this, &CFitDlg::CentreFrame);
    connect(m_pReset, &QPushButton::clicked, this, &CFitDlg::ResetFrame);
    ShowControls();
}

CFitDlg::~CFitDlg() = default;

// Creates the widgets without values or connections. BuildLayout places them, and ShowControls
// fills them in at the end of the constructor.
void CFitDlg::BuildControls() {
    m_pSource = new CFitSourceView(m_picture.Width(), m_picture.Height(), m_picture.Preview(), this);
    m_pSubject = new QLabel(this);
    m_pPictureText = new QLabel(
        tr("图片: %1, %2×%3 像素").arg(m_subject.fileName).arg(m_picture.Width()).arg(m_picture.Height()), this);
    // Left to guess the format, a label could take a file name containing tags for rich text.
    for (QLabel* label : {m_pSubject, m_pPictureText}) label->setTextFormat(Qt::PlainText);
    m_pActual = new QLabel(this);
    m_pEnlarged = new QLabel(this);
    m_pZoom = new QLabel(this);
    m_pEnlargement = new QLabel(this);
    m_pEnlargement->setWordWrap(true);
    m_pEnlargement->setTextFormat(Qt::PlainText);
    // Room for the warning whether it shows or not, so nothing moves when it comes.
    m_pEnlargement->setMinimumHeight(2 * m_pEnlargement->fontMetrics().lineSpacing());
    m_pEnlargement->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warning = m_pEnlargement->palette();
    warning.setColor(QPalette::WindowText, QColor(176, 32, 0));
    m_pEnlargement->setPalette(warning);

    m_pSizeChoice = new QComboBox(this);
    // The items follow m_sizes, so the box's index can be used directly as m_editing.
    for (FaceSize size : m_sizes) m_pSizeChoice->addItem(SizeName(size));
    m_pSizeChoice->setVisible(m_sizes.size() > 1);
    m_pFit = new QComboBox(this);
    // The positions carry meaning: 0 is cover and 1 is contain, both in OnOptionsChanged and in
    // ShowControls. A new or moved item needs both changed.
    m_pFit->addItem(tr("铺满(裁切)"));
    m_pFit->addItem(tr("完整(加边)"));
    m_pDither = new QComboBox(this);
    // Here too the position is the value: 0 is nearest, and any other index is read as diffusion.
    m_pDither->addItem(tr("最近颜色"));
    m_pDither->addItem(tr("误差扩散"));
    m_pStrength = new QSpinBox(this);
    m_pStrength->setRange(0, kStrengthMost);
    m_pStrength->setSuffix(QStringLiteral("%"));

    m_pBackground = PlainButton(QString(), this);
    auto* menu = new QMenu(m_pBackground);
    m_pPaletteGrid = new CPaletteGrid(menu);
    auto* grid = new QWidgetAction(menu);
    // The action takes ownership of the grid, and the menu owns the action.
    grid->setDefaultWidget(m_pPaletteGrid);
    menu->addAction(grid);
    menu->addSeparator();
    menu->addAction(tr("其他颜色(&O)..."), this, &CFitDlg::ChooseAnyBackground);
    m_pBackground->setMenu(menu);

    m_pCentre = PlainButton(tr("居中(&C)"), this);
    m_pReset = PlainButton(tr("重置(&R)"), this);
}

// Needs the widgets from BuildControls. It returns the outer layout without installing it; the
// constructor's setLayout does that.
QLayout* CFitDlg::BuildLayout() {
    // The results' boxes hold the largest of the sizes, so switching sizes moves nothing.
    QSize actual, enlarged;
    // Takes the largest width and height separately for both views. By the sizes in SizeName,
    // large and small together give 240×240 actual and 480×480 enlarged, since the small face
    // enlarged four times is only 256×320.
    for (FaceSize size : m_sizes) {
        actual = actual.expandedTo(FaceQSize(size));
        enlarged = enlarged.expandedTo(FaceQSize(size) * Enlargement(size));
    }
    for (auto [label, box] : {std::pair{m_pActual, actual}, std::pair{m_pEnlarged, enlarged}}) {
        label->setFixedSize(box);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    auto* results = new QHBoxLayout;
    results->addWidget(m_pActual, 0, Qt::AlignTop);
    results->addWidget(m_pEnlarged, 0, Qt::AlignTop);
    results->addStretch(1);

    auto* colours = new QHBoxLayout;
    colours->addWidget(m_pDither, 1);
    auto* strengthLabel = new QLabel(tr("强度(&T):"), this);
    strengthLabel->setBuddy(m_pStrength);
    colours->addWidget(strengthLabel);
    colours->addWidget(m_pStrength);

    auto* zoom = new QHBoxLayout;
    zoom->addWidget(m_pZoom, 1);
    zoom->addWidget(m_pCentre);
    zoom->addWidget(m_pReset);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // With a single size the box gets no row and stays a hidden child of the dialog.
    if (m_sizes.size() > 1) form->addRow(tr("调整(&S):"), m_pSizeChoice);
    form->addRow(tr("适配(&F):"), m_pFit);
    // A row of a layout gets no buddy from the form, so its mnemonic needs its own label.
    auto* coloursLabel = new QLabel(tr("颜色(&D):"), this);
    coloursLabel->setBuddy(m_pDither);
    form->addRow(coloursLabel, colours);
    form->addRow(tr("背景色(&B):"), m_pBackground);
    form->addRow(tr("缩放:"), zoom);
    form->addRow(m_pEnlargement);
    form->addRow(new QLabel(tr("拖动图片上的框可移动, 滚轮可缩放."), this));

    // A column of fixed width beside the picture: its texts change, its place does not.
    auto* column = new QWidget(this);
    auto* right = new QVBoxLayout(column);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(form);
    right->addLayout(results);
    right->addStretch(1);
    // Wide enough for both results side by side or for the form, whichever needs more. For a large
    // face the results take 240 + 480 = 720 pixels plus the spacing.
    column->setFixedWidth(std::max(actual.width() + enlarged.width() + results->spacing(), form->sizeHint().width()));

    // Qt's own OK and Cancel, in the language in use.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Ok)->setFocus();

    auto* top = new QHBoxLayout;
    top->addWidget(m_pSource, 1);
    top->addWidget(column, 0, Qt::AlignTop);
    auto* outer = new QVBoxLayout;
    outer->addWidget(m_pSubject);
    outer->addWidget(m_pPictureText);
    outer->addLayout(top, 1);
    outer->addWidget(buttons);
    return outer;
}

// Only moves the size box; its signal then sets m_editing and shows the new options. A size the
// dialog does not fit is ignored, and so is the one already chosen, because the index does not
// change.
void CFitDlg::SetEditedSize(FaceSize size) {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    if (it == m_sizes.end()) return;
    m_pSizeChoice->setCurrentIndex(int(it - m_sizes.begin()));
}

// A size that is not fitted here gets default options, not an error.
FitOptions CFitDlg::Options(FaceSize size) const {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    return it == m_sizes.end() ? FitOptions{} : m_options[size_t(it - m_sizes.begin())];
}

// Copies the same four fields that the constructor takes from its choices, so they can be carried
// to another dialog without this picture's zoom and offsets.
FitOptions CFitDlg::Choices() const {
    const FitOptions& edited = m_options[size_t(m_editing)];
    FitOptions choices;
    choices.fit = edited.fit;
    choices.dither = edited.dither;
    choices.strength = edited.strength;
    choices.background = edited.background;
    return choices;
}

// Stores the options for one size only, after KeptFrame has adjusted them to the picture. The
// sizes may then differ in fit or dither until the next change in a choice box, which writes the
// boxes' values to all of them. The widgets go on showing the edited size, even if another was
// set.
void CFitDlg::SetOptions(FaceSize size, const FitOptions& options) {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    if (it == m_sizes.end()) return;
    m_options[size_t(it - m_sizes.begin())] =
        morvex::fit::KeptFrame(m_picture.Width(), m_picture.Height(), size, options);
    ShowControls();
}

void CFitDlg::SetEditedFrame(const FitOptions& options) {
    m_options[size_t(m_editing)] = morvex::fit::KeptFrame(m_picture.Width(), m_picture.Height(), EditedSize(), options);
    ShowControls();
}

// Offsets of zero mean a centred frame; the zoom is kept, unlike in ResetFrame.
void CFitDlg::CentreFrame() {
    FitOptions options = m_options[size_t(m_editing)];
    options.offsetX = options.offsetY = 0;
    SetEditedFrame(options);
}

void CFitDlg::ResetFrame() {
    FitOptions options = m_options[size_t(m_editing)];
    options.offsetX = options.offsetY = 0;
    options.zoom = 1.0;
    SetEditedFrame(options);
}

// Maps from the picture on every call, so it can fail even though the preview is showing. The
// reason is written only on failure; on success the caller's variable is left as it was.
std::vector<uint8_t> CFitDlg::Result(FaceSize size, morvex::picture::DecodeFailure* failure) const {
    std::vector<uint8_t> image;
    morvex::picture::DecodeFailure readFailure;
    if (!m_picture.MapFace(size, Options(size), &image, &readFailure)) {
        if (failure) *failure = readFailure;
        return {};
    }
    return image;
}

// The fit, the colours and the background are the same for every size; a
// frame that changes its fit keeps to the new fit's rules.
void CFitDlg::OnOptionsChanged() {
    // ShowControls sets the boxes one after another and each may signal. Without this check, the
    // first signal would store the boxes not yet set, and so overwrite the options being shown.
    if (m_updating) return;
    for (size_t i = 0; i < m_options.size(); ++i) {
        FitOptions& options = m_options[i];
        options.fit = m_pFit->currentIndex() == 1 ? FitMode::Contain : FitMode::Cover;
        options.dither = m_pDither->currentIndex() == 0 ? DitherMode::Nearest : DitherMode::Diffuse;
        // The box holds whole per cents, so a stored 0.256 is shown as 26 and becomes 0.26 for
        // every size as soon as any of the three boxes changes.
        options.strength = double(m_pStrength->value()) / kStrengthMost;
        // KeptFrame depends on the face's size, so each set of options is adjusted with the size
        // at its own index.
        options = morvex::fit::KeptFrame(m_picture.Width(), m_picture.Height(), m_sizes[i], options);
    }
    ShowControls();
}

// The colour goes to every size; the frames are left alone.
void CFitDlg::SetBackground(morvex::RgbColour colour) {
    for (FitOptions& options : m_options) options.background = colour;
    ShowControls();
}

void CFitDlg::ChooseAnyBackground() {
    const QColor chosen = QColorDialog::getColor(ToQColor(m_options[size_t(m_editing)].background), this, tr("背景色"));
    // Cancelling the colour dialog returns an invalid colour, and the background then stays.
    if (!chosen.isValid()) return;
    SetBackground(morvex::RgbColour{uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())});
}

// Writes the edited size's options into the widgets, then refreshes the texts and the preview.
// Code that changes m_options or m_editing calls this afterwards, apart from the source view's own
// changes.
void CFitDlg::ShowControls() {
    m_updating = true;
    const FitOptions& options = m_options[size_t(m_editing)];
    m_pSizeChoice->setCurrentIndex(m_editing);
    m_pFit->setCurrentIndex(options.fit == FitMode::Contain ? 1 : 0);
    m_pDither->setCurrentIndex(options.dither == DitherMode::Nearest ? 0 : 1);
    m_pStrength->setValue(StrengthPercent(options.strength));
    // Strength applies to diffusion only. The value is kept while the box is disabled, so it
    // returns with diffusion.
    m_pStrength->setEnabled(options.dither == DitherMode::Diffuse);
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(options.background));
    m_pBackground->setIcon(QIcon(swatch));
    // The colour's name is its hex form, so 255, 128, 0 reads #FF8000.
    m_pBackground->setText(ToQColor(options.background).name().toUpper());
    m_pPaletteGrid->SetCurrent(options.background);
    m_pSubject->setText(m_subject.faceLabel.isEmpty()
                            ? SizeName(EditedSize())
                            //: the face's label, the size
                            : tr("头像 %1 的%2").arg(m_subject.faceLabel, SizeName(EditedSize())));
    m_pSource->SetFrame(EditedSize(), options);
    m_updating = false;
    ShowFrameTexts();
    UpdatePreview();
}

// The zoom and the frame's size, and a warning when the picture is enlarged.
void CFitDlg::ShowFrameTexts() {
    const FaceSize size = EditedSize();
    const FitOptions& options = m_options[size_t(m_editing)];
    const morvex::FitFrame frame = morvex::ComputeFitFrame(m_picture.Width(), m_picture.Height(),
                                                           morvex::FaceWidth(size), morvex::FaceHeight(size), options);
    // Rounded for display only; the mapping uses the unrounded frame.
    const int frameWidth = int(std::lround(frame.width)), frameHeight = int(std::lround(frame.height));
    //: the zoom in per cent, the frame's size in picture pixels
    m_pZoom->setText(tr("%1% · 取景框 %2×%3 像素")
                         .arg(std::lround(options.zoom * 100))
                         .arg(frameWidth)
                         .arg(frameHeight));
    const double scale = morvex::fit::FaceScale(m_picture.Width(), m_picture.Height(), size, options);
    // An empty text clears the warning when the picture is not enlarged.
    m_pEnlargement->setText(
        morvex::fit::Enlarges(scale)
            ? tr("图片被放大到 %1 倍: 取景框只有 %2×%3 像素, 头像为 %4×%5 像素.")
                  .arg(Factor(scale))
                  .arg(frameWidth)
                  .arg(frameHeight)
                  .arg(morvex::FaceWidth(size))
                  .arg(morvex::FaceHeight(size))
            : QString());
}

void CFitDlg::UpdatePreview() {
    const FaceSize size = EditedSize();
    // Kept before the draft flag is set on the copy below, so a drag leaves no trace of it here.
    m_previewed = Options(size);
    FitOptions options = m_previewed;
    // While the frame is dragged the preview keeps up with the mouse; the
    // release shows the full mapping, which is what OK stores.
    options.draft = m_pSource->IsDragging();
    const QImage face =
        FaceQImage(morvex::MapFacePicture(m_picture.Preview(), m_picture.PreviewFrame(size, options), size, options), size);
    m_pActual->setPixmap(QPixmap::fromImage(face));
    // Scaled without smoothing, so each pixel of the face shows as an even block, 2×2 for a large
    // face and 8×8 for a tiny one.
    m_pEnlarged->setPixmap(QPixmap::fromImage(face.scaled(face.size() * Enlargement(size))));
}
