#include "ui/CFitDlg.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "facedata/Bitmap.h"

using morvex::DitherMode;
using morvex::FaceSize;
using morvex::FitMode;
using morvex::FitOptions;

namespace {

constexpr int kSourceBox = 400;     // the source view's size
constexpr double kWheelStep = 1.1;  // zoom per wheel notch

QString SizeName(FaceSize size) {
    switch (size) {
        case FaceSize::Large: return CFitDlg::tr("大头像 (240×240)");
        case FaceSize::Small: return CFitDlg::tr("小头像 (64×80)");
        case FaceSize::Tiny: return CFitDlg::tr("微头像 (32×40)");
    }
    return {};
}

// How much the enlarged view magnifies each size.
int Enlargement(FaceSize size) { return size == FaceSize::Large ? 2 : size == FaceSize::Small ? 4 : 8; }

QImage FaceQImage(const std::vector<uint8_t>& image, FaceSize size) {
    QImage out(morvex::FaceWidth(size), morvex::FaceHeight(size), QImage::Format_RGB32);
    if (image.size() != size_t(morvex::FacePixelBytes(size))) {
        out.fill(Qt::gray);
        return out;
    }
    morvex::ImageToRgb32(image.data(), morvex::BuiltInPalette(), out.width(), out.height(),
                         reinterpret_cast<uint32_t*>(out.bits()));
    return out;
}

QColor ToQColor(morvex::RgbColour c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// --- CFitSourceView -------------------------------------------------------------

CFitSourceView::CFitSourceView(int pictureWidth, int pictureHeight, const morvex::RgbaPicture& preview, QWidget* parent)
    : QWidget(parent), m_width(pictureWidth), m_height(pictureHeight), m_preview(preview) {
    setMinimumSize(kSourceBox, kSourceBox);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    Layout();
}

void CFitSourceView::Layout() {
    if (m_width <= 0 || m_height <= 0 || m_preview.width <= 0 || m_preview.height <= 0) return;
    const double fit = std::min(double(width()) / m_width, double(height()) / m_height);
    const QSizeF shownSize(m_width * fit, m_height * fit);
    m_shownRect = QRectF(QPointF((width() - shownSize.width()) / 2, (height() - shownSize.height()) / 2), shownSize);
    m_scale = 1.0 / fit;
    // The preview is of bounded size, so this stays quick however large the picture.
    const QImage preview(m_preview.pixels, m_preview.width, m_preview.height, m_preview.width * 4,
                         QImage::Format_RGBA8888);
    m_shown = preview.scaled(shownSize.toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
}

void CFitSourceView::resizeEvent(QResizeEvent*) { Layout(); }

void CFitSourceView::SetFrame(FaceSize size, const FitOptions& options) {
    m_size = size;
    m_options = options;
    update();
}

QRectF CFitSourceView::FrameRect() const {
    const morvex::FitFrame frame = morvex::ComputeFitFrame(m_width, m_height, morvex::FaceWidth(m_size),
                                                           morvex::FaceHeight(m_size), m_options);
    return QRectF(m_shownRect.left() + frame.x / m_scale, m_shownRect.top() + frame.y / m_scale, frame.width / m_scale,
                  frame.height / m_scale);
}

void CFitSourceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    painter.drawImage(m_shownRect, m_shown);
    const QRectF frame = FrameRect();
    // Dim what stays outside the frame, then outline the frame.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRect(frame);
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

void CFitSourceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bDragging = true;
    m_lastPos = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void CFitSourceView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging) return;
    const QPointF delta = event->position() - m_lastPos;
    m_lastPos = event->position();
    m_options.offsetX += delta.x() * m_scale;
    m_options.offsetY += delta.y() * m_scale;
    // Keep the offset where the frame really is, so that dragging back
    // moves it at once after it met the picture's edge.
    const morvex::FitFrame frame = morvex::ComputeFitFrame(m_width, m_height, morvex::FaceWidth(m_size),
                                                           morvex::FaceHeight(m_size), m_options);
    m_options.offsetX = frame.x + frame.width / 2 - m_width / 2.0;
    m_options.offsetY = frame.y + frame.height / 2 - m_height / 2.0;
    update();
    emit optionsChanged();
}

void CFitSourceView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bDragging = false;
    setCursor(Qt::OpenHandCursor);
}

void CFitSourceView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    m_options.zoom = std::clamp(m_options.zoom * std::pow(kWheelStep, notches), 1.0 / 8, morvex::kMaxZoom);
    update();
    emit optionsChanged();
    event->accept();
}

// --- CFitDlg ----------------------------------------------------------------------

CFitDlg::CFitDlg(const morvex::picture::FittingPicture& picture, std::vector<FaceSize> sizes, QWidget* parent)
    : QDialog(parent), m_picture(picture), m_sizes(std::move(sizes)) {
    if (m_sizes.empty()) m_sizes.push_back(FaceSize::Large);
    m_options.assign(m_sizes.size(), FitOptions{});
    setWindowTitle(tr("适配图片"));

    m_pSource = new CFitSourceView(m_picture.Width(), m_picture.Height(), m_picture.Preview(), this);
    m_pActual = new QLabel(this);
    m_pEnlarged = new QLabel(this);
    m_pActual->setAlignment(Qt::AlignCenter);
    m_pEnlarged->setAlignment(Qt::AlignCenter);

    m_pSizeChoice = new QComboBox(this);
    for (FaceSize size : m_sizes) m_pSizeChoice->addItem(SizeName(size));
    m_pFit = new QComboBox(this);
    m_pFit->addItem(tr("铺满(裁切)"));
    m_pFit->addItem(tr("完整(加边)"));
    m_pDither = new QComboBox(this);
    m_pDither->addItem(tr("最近颜色"));
    m_pDither->addItem(tr("误差扩散"));
    m_pBackground = new QPushButton(this);
    m_pBackground->setAutoDefault(false);

    auto* form = new QFormLayout;
    if (m_sizes.size() > 1) form->addRow(tr("调整(&S):"), m_pSizeChoice);
    m_pSizeChoice->setVisible(m_sizes.size() > 1);
    form->addRow(tr("适配(&F):"), m_pFit);
    form->addRow(tr("颜色(&D):"), m_pDither);
    form->addRow(tr("背景色(&B):"), m_pBackground);
    form->addRow(new QLabel(tr("拖动图片上的框可移动, 滚轮可缩放."), this));

    auto* results = new QHBoxLayout;
    results->addWidget(m_pActual);
    results->addWidget(m_pEnlarged);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(results);
    right->addStretch(1);

    // Qt's own OK and Cancel, in the language in use.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_pSource, 1);
    top->addLayout(right);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(buttons);

    connect(m_pSource, &CFitSourceView::optionsChanged, this, [this] {
        m_options[size_t(m_editing)] = m_pSource->Options();
        UpdatePreview();
    });
    connect(m_pFit, &QComboBox::currentIndexChanged, this, &CFitDlg::OnOptionsChanged);
    connect(m_pDither, &QComboBox::currentIndexChanged, this, &CFitDlg::OnOptionsChanged);
    connect(m_pSizeChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_updating || index < 0) return;
        m_editing = index;
        ShowControls();
    });
    connect(m_pBackground, &QPushButton::clicked, this, &CFitDlg::ChooseBackground);
    ShowControls();
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

CFitDlg::~CFitDlg() = default;

void CFitDlg::SetEditedSize(FaceSize size) {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    if (it == m_sizes.end()) return;
    m_pSizeChoice->setCurrentIndex(int(it - m_sizes.begin()));
}

FitOptions CFitDlg::Options(FaceSize size) const {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    return it == m_sizes.end() ? FitOptions{} : m_options[size_t(it - m_sizes.begin())];
}

void CFitDlg::SetOptions(FaceSize size, const FitOptions& options) {
    const auto it = std::find(m_sizes.begin(), m_sizes.end(), size);
    if (it == m_sizes.end()) return;
    m_options[size_t(it - m_sizes.begin())] = options;
    ShowControls();
}

std::vector<uint8_t> CFitDlg::Result(FaceSize size, morvex::picture::DecodeFailure* failure) const {
    std::vector<uint8_t> image;
    morvex::picture::DecodeFailure readFailure;
    if (!m_picture.MapFace(size, Options(size), &image, &readFailure)) {
        if (failure) *failure = readFailure;
        return {};
    }
    return image;
}

// The fit, the colours and the background are the same for every size.
void CFitDlg::OnOptionsChanged() {
    if (m_updating) return;
    for (FitOptions& options : m_options) {
        options.fit = m_pFit->currentIndex() == 1 ? FitMode::Contain : FitMode::Cover;
        options.dither = m_pDither->currentIndex() == 0 ? DitherMode::Nearest : DitherMode::Diffuse;
    }
    ShowControls();
}

void CFitDlg::ChooseBackground() {
    const QColor chosen =
        QColorDialog::getColor(ToQColor(m_options[size_t(m_editing)].background), this, tr("背景色"));
    if (!chosen.isValid()) return;
    for (FitOptions& options : m_options)
        options.background = morvex::RgbColour{uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())};
    ShowControls();
}

void CFitDlg::ShowControls() {
    m_updating = true;
    const FitOptions& options = m_options[size_t(m_editing)];
    m_pSizeChoice->setCurrentIndex(m_editing);
    m_pFit->setCurrentIndex(options.fit == FitMode::Contain ? 1 : 0);
    m_pDither->setCurrentIndex(options.dither == DitherMode::Nearest ? 0 : 1);
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(options.background));
    m_pBackground->setIcon(QIcon(swatch));
    m_pBackground->setText(ToQColor(options.background).name().toUpper());
    m_pSource->SetFrame(EditedSize(), options);
    m_updating = false;
    UpdatePreview();
}

void CFitDlg::UpdatePreview() {
    const FaceSize size = EditedSize();
    const FitOptions options = m_picture.PreviewOptions(size, Options(size));
    const QImage face = FaceQImage(morvex::MapFacePicture(m_picture.Preview(), size, options), size);
    m_pActual->setPixmap(QPixmap::fromImage(face));
    m_pEnlarged->setPixmap(QPixmap::fromImage(face.scaled(face.size() * Enlargement(size))));
}
