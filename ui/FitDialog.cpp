/*
 * Keeps one FitOptions per face size in m_options and lets the controls, the picture's frame and
 * the public setters edit them. A change is first written to m_options, then shown: ShowControls
 * copies the edited entry into the widgets, and ShowFrameTexts and UpdatePreview derive the texts
 * and the two result views from it. m_editing selects the entry being edited, and m_updating marks
 * the time when the widgets are being filled, so that their signals are not taken for the user's.
 * The previews are mapped from the reduced picture, while Result maps from the picture itself.
 */
#include "ui/FitDialog.h"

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
#include "toolkit/ScreenFit.h"
#include "ui/PaletteGrid.h"
#include "ui/FitFrame.h"

using morvex::DitherMode;
using morvex::FaceSize;
using morvex::FitMode;
using morvex::FitOptions;

namespace morvex::ui {

namespace {

constexpr int kStrengthMost = 100;  // the strength box's per cent for a strength of 1

// Rounding rather than cutting off keeps a percentage stable on its way through a double: 29 is
// stored as 0.29, and 0.29 * 100 comes out just under 29, which a plain int cast would show as 28.
// A strength outside 0 to 1 shows as 0 or 100.
int StrengthPercent(double strength) { return int(std::lround(std::clamp(strength, 0.0, 1.0) * kStrengthMost)); }

QString SizeName(FaceSize size) {
    switch (size) {
        case FaceSize::Large: return FitDialog::tr("大头像 (240×240)");
        case FaceSize::Small: return FitDialog::tr("小头像 (64×80)");
        case FaceSize::Tiny: return FitDialog::tr("微头像 (32×40)");
    }
    // Reached only by a value that is none of the enumerators; the name is then empty.
    return {};
}

// How much the enlarged view magnifies each size.
int Enlargement(FaceSize size) { return size == FaceSize::Large ? 2 : size == FaceSize::Small ? 4 : 8; }

QSize FaceQSize(FaceSize size) { return QSize(morvex::FaceWidth(size), morvex::FaceHeight(size)); }

// A mapping of the wrong length, an empty one included, becomes a plain grey face of the right
// size, so the views have an image to show and nothing is read past the end of the vector.
QImage FaceQImage(const std::vector<uint8_t>& image, FaceSize size) {
    QImage out(FaceQSize(size), QImage::Format_RGB32);
    if (image.size() != size_t(morvex::FacePixelBytes(size))) {
        out.fill(Qt::gray);
        return out;
    }
    // RGB32 takes four bytes a pixel, so its lines need no padding and the whole image can be
    // filled as one run of width * height values.
    morvex::ImageToRgb32(image.data(), morvex::BuiltInPalette(), out.width(), out.height(),
                         reinterpret_cast<uint32_t*>(out.bits()));
    return out;
}

QColor ToQColor(morvex::RgbColour c) { return QColor(c.r, c.g, c.b); }

// A factor as people write it: 12, 1.5, 2.35.
QString Factor(double value) { return QString::number(value, 'g', 3); }

QPushButton* PlainButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);  // Return stays OK's
    return button;
}

}  // namespace

// The picture is held by reference, while the sizes and the subject are kept as the dialog's own.
FitDialog::FitDialog(const morvex::picture::FittingPicture& picture, std::vector<FaceSize> sizes,
                 const FitSubject& subject, const FitOptions& choices, QWidget* parent)
    : QDialog(parent), m_picture(picture), m_sizes(std::move(sizes)), m_subject(subject) {
    // EditedSize() and every use of m_options[m_editing] need at least one entry, so an empty list
    // becomes the large face alone.
    if (m_sizes.empty()) m_sizes.push_back(FaceSize::Large);
    // Only the four choices are copied; the zoom and the offsets keep the defaults of a new
    // FitOptions, whatever frame the caller's options carried.
    FitOptions start;
    start.fit = choices.fit;
    start.dither = choices.dither;
    start.strength = std::clamp(choices.strength, 0.0, 1.0);
    start.background = choices.background;
    // m_options runs parallel to m_sizes: the same index means the same size in both. Neither
    // changes its length after this.
    m_options.assign(m_sizes.size(), start);
    setWindowTitle(tr("适配图片"));
    // The controls must exist before the layout places them and before the connections below use
    // their pointers.
    BuildControls();
    setLayout(BuildLayout());

    // The view already shows the options it reports, so only the texts and the preview follow.
    // ShowControls is not called here, as it would hand the same frame back to the view in the
    // middle of a drag.
    connect(m_sourceView, &FitSourceView::optionsChanged, this, [this] {
        m_options[size_t(m_editing)] = m_sourceView->Options();
        ShowFrameTexts();
        UpdatePreview();
    });
    // The last preview of a drag was a draft, so one more is mapped at the release. This needs
    // IsDragging() to be false by the time the signal arrives.
    connect(m_sourceView, &FitSourceView::dragFinished, this, &FitDialog::UpdatePreview);
    connect(m_fitChoice, &QComboBox::currentIndexChanged, this, &FitDialog::OnOptionsChanged);
    connect(m_ditherChoice, &QComboBox::currentIndexChanged, this, &FitDialog::OnOptionsChanged);
    connect(m_strengthChoice, &QSpinBox::valueChanged, this, &FitDialog::OnOptionsChanged);
    connect(m_sizeChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means the box has no current item; as an index into m_options it would be
        // far out of range.
        if (m_updating || index < 0) return;
        m_editing = index;
        ShowControls();
    });
    connect(m_paletteGrid, &PaletteGrid::chosen, this, [this](int index) {
        SetBackground(PaletteGrid::Colour(index));
        // A click in a widget embedded in a menu does not close the menu as choosing an ordinary
        // entry does.
        if (QMenu* menu = m_backgroundButton->menu()) menu->close();
    });
    connect(m_centreButton, &QPushButton::clicked, this, &FitDialog::CentreFrame);
    connect(m_resetButton, &QPushButton::clicked, this, &FitDialog::ResetFrame);
    // Fills the controls for the first time, after the connections: m_updating keeps the signals
    // this sets off from writing half-filled controls into m_options.
    ShowControls();
    tk::FitOnScreen(*this, parent);
}

FitDialog::~FitDialog() = default;

void FitDialog::BuildControls() {
    m_sourceView = new FitSourceView(m_picture.Width(), m_picture.Height(), m_picture.Preview(), this);
    m_subjectText = new QLabel(this);
    m_pictureText = new QLabel(
        tr("图片：%1，%2×%3 像素").arg(m_subject.fileName).arg(m_picture.Width()).arg(m_picture.Height()), this);
    // A file name or label that happens to contain tags is shown as it is written, not read as
    // rich text.
    for (QLabel* label : {m_subjectText, m_pictureText}) label->setTextFormat(Qt::PlainText);
    // The results hold the largest of the sizes, so switching sizes moves nothing.
    std::vector<FacePreview::Shown> actual, enlarged;
    // The actual and the enlarged list get one entry for each size. With the large and the small
    // face the enlarged view is told of 240×240 at 2, which is 480×480, and 64×80 at 4, which is
    // 256×320.
    for (FaceSize size : m_sizes) {
        actual.push_back({FaceQSize(size), 1});
        enlarged.push_back({FaceQSize(size), Enlargement(size)});
    }
    m_actualView = new FacePreview(actual, this);
    m_actualView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_enlargedView = new FacePreview(enlarged, this);
    m_zoomText = new QLabel(this);
    m_enlargementText = new QLabel(this);
    m_enlargementText->setWordWrap(true);
    m_enlargementText->setTextFormat(Qt::PlainText);
    // Room for the warning whether it shows or not, so nothing moves when it comes.
    m_enlargementText->setMinimumHeight(2 * m_enlargementText->fontMetrics().lineSpacing());
    m_enlargementText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warning = m_enlargementText->palette();
    warning.setColor(QPalette::WindowText, QColor(176, 32, 0));
    m_enlargementText->setPalette(warning);

    m_sizeChoice = new QComboBox(this);
    for (FaceSize size : m_sizes) m_sizeChoice->addItem(SizeName(size));
    // With a single size BuildLayout gives this box no row, so it must stay hidden or it would lie
    // over the dialog's corner. It still exists, as ShowControls sets its index in either case.
    m_sizeChoice->setVisible(m_sizes.size() > 1);
    // The order of the entries in this box and the next carries meaning: OnOptionsChanged and
    // ShowControls take index 0 as cover and 1 as contain, and 0 as nearest and 1 as diffusion.
    m_fitChoice = new QComboBox(this);
    m_fitChoice->addItem(tr("铺满(裁切)"));
    m_fitChoice->addItem(tr("完整(加边)"));
    m_ditherChoice = new QComboBox(this);
    m_ditherChoice->addItem(tr("最近颜色"));
    m_ditherChoice->addItem(tr("误差扩散"));
    m_strengthChoice = new QSpinBox(this);
    m_strengthChoice->setRange(0, kStrengthMost);
    m_strengthChoice->setSuffix(QStringLiteral("%"));

    m_backgroundButton = PlainButton(QString(), this);
    // A push button does not take ownership of the menu set on it, so the button is made its
    // parent; the menu in turn owns the grid's action.
    auto* menu = new QMenu(m_backgroundButton);
    m_paletteGrid = new PaletteGrid(menu);
    auto* grid = new QWidgetAction(menu);
    grid->setDefaultWidget(m_paletteGrid);
    menu->addAction(grid);
    menu->addSeparator();
    menu->addAction(tr("其他颜色(&O)..."), this, &FitDialog::ChooseAnyBackground);
    m_backgroundButton->setMenu(menu);

    m_centreButton = PlainButton(tr("居中(&C)"), this);
    m_resetButton = PlainButton(tr("重置(&R)"), this);
}

// Returns the outer layout without installing it; the constructor's setLayout takes ownership of
// it and of the layouts nested in it.
QLayout* FitDialog::BuildLayout() {
    auto* colours = new QHBoxLayout;
    colours->addWidget(m_ditherChoice, 1);
    auto* strengthLabel = new QLabel(tr("强度(&T)："), this);
    strengthLabel->setBuddy(m_strengthChoice);
    colours->addWidget(strengthLabel);
    colours->addWidget(m_strengthChoice);

    // The frame's buttons under its zoom and size.
    auto* frameButtons = new QHBoxLayout;
    frameButtons->addWidget(m_centreButton);
    frameButtons->addWidget(m_resetButton);
    frameButtons->addStretch(1);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The same condition as the box's visibility in BuildControls; the two must change together.
    if (m_sizes.size() > 1) form->addRow(tr("调整(&S)："), m_sizeChoice);
    form->addRow(tr("适配(&F)："), m_fitChoice);
    // A row of a layout gets no buddy from the form, so its mnemonic needs its own label.
    auto* coloursLabel = new QLabel(tr("颜色(&D)："), this);
    coloursLabel->setBuddy(m_ditherChoice);
    form->addRow(coloursLabel, colours);
    form->addRow(tr("背景色(&B)："), m_backgroundButton);
    form->addRow(tr("缩放："), m_zoomText);
    form->addRow(QString(), frameButtons);

    // The choices over the result at 1:1, beside the result enlarged.
    auto* choices = new QVBoxLayout;
    choices->addLayout(form);
    choices->addWidget(m_actualView, 0, Qt::AlignLeft | Qt::AlignTop);
    choices->addStretch(1);
    auto* results = new QHBoxLayout;
    results->addLayout(choices);
    results->addWidget(m_enlargedView, 0, Qt::AlignLeft | Qt::AlignTop);

    // Under the picture what its frame does: the warning, how to move it.
    auto* hint = new QLabel(tr("拖动图片上的框可移动，滚轮可缩放。"), this);
    hint->setWordWrap(true);
    auto* picture = new QVBoxLayout;
    picture->addWidget(m_sourceView, 1);
    picture->addWidget(m_enlargementText);
    picture->addWidget(hint);

    // Qt's own OK and Cancel, in the language in use.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Without this the focus would start on another control, where a stray key or turn of the
    // wheel could change a choice.
    buttons->button(QDialogButtonBox::Ok)->setFocus();

    auto* top = new QHBoxLayout;
    // The picture takes the spare width, the results keep to what they need.
    top->addLayout(picture, 1);
    top->addLayout(results);
    auto* outer = new QVBoxLayout;
    outer->addWidget(m_subjectText);
    outer->addWidget(m_pictureText);
    outer->addLayout(top, 1);
    outer->addWidget(buttons);
    return outer;
}

// Goes through the size box, whose signal sets m_editing and refreshes everything. A size the
// dialog does not hold is ignored, and the size already being edited sends no signal and changes
// nothing.
void FitDialog::SetEditedSize(FaceSize size) {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    if (it == m_sizes.end()) return;
    m_sizeChoice->setCurrentIndex(int(it - m_sizes.begin()));
}

// A size the dialog does not hold gets default options; if a size was given twice, its first entry
// answers.
FitOptions FitDialog::Options(FaceSize size) const {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    return it == m_sizes.end() ? FitOptions{} : m_options[size_t(it - m_sizes.begin())];
}

FitOptions FitDialog::Choices() const {
    const FitOptions& edited = m_options[size_t(m_editing)];
    FitOptions choices;
    choices.fit = edited.fit;
    choices.dither = edited.dither;
    choices.strength = edited.strength;
    choices.background = edited.background;
    return choices;
}

// Writes this size's entry alone. The other sizes keep their own choices until OnOptionsChanged
// next writes the fit, colours and strength to all of them.
void FitDialog::SetOptions(FaceSize size, const FitOptions& options) {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    if (it == m_sizes.end()) return;
    m_options[size_t(it - m_sizes.begin())] =
        fit::KeptFrame(m_picture.Width(), m_picture.Height(), size, options);
    ShowControls();
}

// The frame passes through KeptFrame before it is stored, so CentreFrame and ResetFrame follow the
// same rules as SetOptions.
void FitDialog::SetEditedFrame(const FitOptions& options) {
    m_options[size_t(m_editing)] = fit::KeptFrame(m_picture.Width(), m_picture.Height(), EditedSize(), options);
    ShowControls();
}

void FitDialog::CentreFrame() {
    FitOptions options = m_options[size_t(m_editing)];
    // The offsets are measured from the centred position, so zero centres the frame; the zoom
    // stays.
    options.offsetX = options.offsetY = 0;
    SetEditedFrame(options);
}

void FitDialog::ResetFrame() {
    FitOptions options = m_options[size_t(m_editing)];
    options.offsetX = options.offsetY = 0;
    options.zoom = 1.0;
    SetEditedFrame(options);
}

// Maps anew at each call. The draft flag that UpdatePreview sets goes on a copy and does not reach
// this mapping.
std::vector<uint8_t> FitDialog::Result(FaceSize size, morvex::picture::DecodeFailure* failure) const {
    std::vector<uint8_t> image;
    morvex::picture::DecodeFailure readFailure;
    if (!m_picture.MapFace(size, Options(size), &image, &readFailure)) {
        // The caller may pass null when the reason does not matter, which is why the reading goes
        // into a local first.
        if (failure) *failure = readFailure;
        return {};
    }
    return image;
}

// The fit, the colours and the background are the same for every size; a
// frame that changes its fit keeps to the new fit's rules.
void FitDialog::OnOptionsChanged() {
    // ShowControls sets the boxes one after another, and each may signal. Without this guard a
    // change of size would set the fit first and then read the colours and strength still showing
    // for the previous size into every entry.
    if (m_updating) return;
    for (size_t i = 0; i < m_options.size(); ++i) {
        FitOptions& options = m_options[i];
        options.fit = m_fitChoice->currentIndex() == 1 ? FitMode::Contain : FitMode::Cover;
        options.dither = m_ditherChoice->currentIndex() == 0 ? DitherMode::Nearest : DitherMode::Diffuse;
        // All three controls are read whichever one changed, so a strength of 0.333, shown as 33%,
        // becomes 0.33 as soon as the user changes the fit.
        options.strength = double(m_strengthChoice->value()) / kStrengthMost;
        // Comes after the new fit is set, since the rules depend on it, and uses each entry's own
        // size, since the frame's shape does.
        options = fit::KeptFrame(m_picture.Width(), m_picture.Height(), m_sizes[i], options);
    }
    ShowControls();
}

// The background does not affect the frame, so the entries need no KeptFrame here.
void FitDialog::SetBackground(morvex::RgbColour colour) {
    for (FitOptions& options : m_options) options.background = colour;
    ShowControls();
}

void FitDialog::ChooseAnyBackground() {
    const QColor chosen = QColorDialog::getColor(ToQColor(m_options[size_t(m_editing)].background), this, tr("背景色"));
    // A cancelled colour dialog returns an invalid colour; the background then stays as it was.
    if (!chosen.isValid()) return;
    SetBackground(morvex::RgbColour{uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())});
}

void FitDialog::ShowControls() {
    // From here to the reset below, signals from the boxes are ignored, so filling them cannot
    // alter m_options through OnOptionsChanged or switch the size.
    m_updating = true;
    const FitOptions& options = m_options[size_t(m_editing)];
    m_sizeChoice->setCurrentIndex(m_editing);
    m_fitChoice->setCurrentIndex(options.fit == FitMode::Contain ? 1 : 0);
    m_ditherChoice->setCurrentIndex(options.dither == DitherMode::Nearest ? 0 : 1);
    m_strengthChoice->setValue(StrengthPercent(options.strength));
    // Strength is open to change only with diffusion. The disabled box keeps its value, which
    // returns when diffusion is chosen again.
    m_strengthChoice->setEnabled(options.dither == DitherMode::Diffuse);
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(options.background));
    m_backgroundButton->setIcon(QIcon(swatch));
    // The text is the colour in hexadecimal: red 176, green 32, blue 0 reads #B02000.
    m_backgroundButton->setText(ToQColor(options.background).name().toUpper());
    m_paletteGrid->SetCurrent(options.background);
    m_subjectText->setText(m_subject.faceLabel.isEmpty()
                            ? SizeName(EditedSize())
                            //: the face's label, the size
                            : tr("头像 %1 的%2").arg(m_subject.faceLabel, SizeName(EditedSize())));
    m_sourceView->SetFrame(EditedSize(), options);
    m_updating = false;
    ShowFrameTexts();
    UpdatePreview();
}

// The zoom and the frame's size, and a warning when the picture is enlarged.
void FitDialog::ShowFrameTexts() {
    const FaceSize size = EditedSize();
    const FitOptions& options = m_options[size_t(m_editing)];
    const morvex::FitFrame frame = morvex::ComputeFitFrame(m_picture.Width(), m_picture.Height(),
                                                           morvex::FaceWidth(size), morvex::FaceHeight(size), options);
    // Rounded for the texts only; the mapping works from the options.
    const int frameWidth = int(std::lround(frame.width)), frameHeight = int(std::lround(frame.height));
    //: the zoom in per cent, the frame's size in picture pixels
    m_zoomText->setText(tr("%1% · 取景框 %2×%3 像素")
                         .arg(std::lround(options.zoom * 100))
                         .arg(frameWidth)
                         .arg(frameHeight));
    // The scale is taken from the options, not from the rounded size above, so rounding cannot
    // decide whether the warning appears.
    const double scale = fit::FaceScale(m_picture.Width(), m_picture.Height(), size, options);
    m_enlargementText->setText(
        fit::Enlarges(scale)
            ? tr("图片被放大到 %1 倍：取景框只有 %2×%3 像素，头像为 %4×%5 像素。")
                  .arg(Factor(scale))
                  .arg(frameWidth)
                  .arg(frameHeight)
                  .arg(morvex::FaceWidth(size))
                  .arg(morvex::FaceHeight(size))
            : QString());
}

void FitDialog::UpdatePreview() {
    const FaceSize size = EditedSize();
    // Stored before the draft flag is set on the working copy, so PreviewedOptions() can be
    // compared with Options() even during a drag.
    m_previewed = Options(size);
    FitOptions options = m_previewed;
    // While the frame is dragged the preview keeps up with the mouse; the
    // release shows the full mapping, which is what OK stores.
    options.draft = m_sourceView->IsDragging();
    const QImage face =
        FaceQImage(morvex::MapFacePicture(m_picture.Preview(), m_picture.PreviewFrame(size, options), size, options), size);
    // Both views get the same mapped face and differ only in the factor.
    m_actualView->SetImage(face, 1);
    m_enlargedView->SetImage(face, Enlargement(size));
}

}  // namespace morvex::ui
