/*
 * Lists the faces of a pack, each with a picture of now and after, its state and, where it can be
 * applied, a check box. Rows follow the statuses given to the constructor, and m_checked and
 * m_pictures run parallel to them. Views read through data(), which draws a row's picture when it
 * is first asked for and keeps it. The user's checks arrive through setData() and SetChecked(),
 * which signals real changes, and Choices() turns the checked rows into what is to be applied.
 */
#include "ui/PackFaceModel.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <optional>

#include "document/FaceDocument.h"
#include "facedata/Bitmap.h"
#include "ui/FaceView.h"

using morvex::FaceSize;
using morvex::facepack::FaceState;
using morvex::facepack::FaceStatus;
using morvex::facepack::PackFace;
using morvex::facepack::PartState;
using morvex::facepack::PartStatus;

namespace morvex::ui {

namespace {

// The frame around the pack's picture says the face's state.
constexpr int kFrameWidth = 2;
// The states that can't be applied share the grey after the switch. With no default case, a
// compiler can warn when a new state isn't handled.
QColor StateColour(FaceState state) {
    switch (state) {
    case FaceState::New: return QColor(0x2e, 0x9e, 0x44);
    case FaceState::Conflict: return QColor(0xd0, 0x3a, 0x1e);
    case FaceState::AlreadyThere:
    case FaceState::Missing:
    case FaceState::Unreadable: break;
    }
    return QColor(0x9a, 0x9a, 0x9a);
}

// The size a face is shown in: the small image when the pack brings one,
// else the size it brings; the large one (with the mask) for a face point alone.
FaceSize ShownSize(const PackFace& face) {
    // The order here is the order of preference: a pack with a large and a tiny image shows the
    // large one.
    for (FaceSize size : {FaceSize::Small, FaceSize::Large, FaceSize::Tiny})
        if (face.Image(size)) return size;
    return FaceSize::Large;
}

// An image of a size in its box: the large one a third as wide, the tiny one twice.
QImage Boxed(const uint8_t* pixels, const uint8_t* palette, FaceSize size, const morvex::FacePoint* mask) {
    const int width = morvex::FaceWidth(size), height = morvex::FaceHeight(size);
    QImage image;
    // The mask applies to the large image alone; for the other sizes it is ignored.
    if (mask && size == FaceSize::Large) {
        image = LargeFaceView::ComposeMasked(pixels, palette, mask->x, mask->y);
    } else {
        // RGB32 takes four bytes a pixel, so its rows have no padding and the whole image can be
        // filled as one array, without passing a row length.
        image = QImage(width, height, QImage::Format_RGB32);
        morvex::ImageToRgb32(pixels, palette, width, height, reinterpret_cast<uint32_t*>(image.bits()));
    }
    switch (size) {
    case FaceSize::Large:
        return image.scaled(PackFaceModel::kBoxWidth, PackFaceModel::kBoxHeight, Qt::KeepAspectRatio,
                            Qt::SmoothTransformation);
    case FaceSize::Small: return image;
    // FastTransformation repeats pixels instead of blending them, so the doubled image stays
    // sharp: each pixel becomes a block of 2 by 2.
    case FaceSize::Tiny: return image.scaled(width * 2, height * 2, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    return image;
}

QString PartName(const PartStatus& part) {
    switch (part.part) {
    case morvex::FacePart::LargeImage: return PackFaceModel::tr("大头像");
    case morvex::FacePart::SmallImage: return PackFaceModel::tr("小头像");
    case morvex::FacePart::TinyImage: return PackFaceModel::tr("微头像");
    case morvex::FacePart::Point: break;
    }
    return PackFaceModel::tr("脸部位置");
}

QString PartStateText(PartState state) {
    switch (state) {
    case PartState::New: return PackFaceModel::tr("新，将替换游戏中的");
    case PartState::AlreadyThere: return PackFaceModel::tr("已经在游戏中");
    case PartState::Conflict: return PackFaceModel::tr("冲突：游戏中的已被改过");
    case PartState::Unreadable: break;
    }
    return PackFaceModel::tr("游戏中的无法读取");
}

}  // namespace

PackFaceModel::PackFaceModel(const morvex::facepack::FacePack& pack, const std::vector<FaceStatus>& statuses,
                             const morvex::FaceDocument& document, QObject* parent)
    : QAbstractListModel(parent), m_pack(pack), m_statuses(statuses), m_document(document) {
    m_checked.resize(statuses.size());
    m_pictures.resize(statuses.size());
    // New faces start checked. A conflict starts unchecked, so replacing a face that was changed
    // in the game takes a deliberate choice.
    for (size_t row = 0; row < statuses.size(); ++row) m_checked[row] = statuses[row].State() == FaceState::New;
}

// Item models ask this for every index; a list's rows have no children, so a valid parent gives 0.
int PackFaceModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_statuses.size()); }

QString PackFaceModel::StateText(FaceState state) {
    switch (state) {
    case FaceState::New: return tr("新");
    case FaceState::AlreadyThere: return tr("已有");
    case FaceState::Conflict: return tr("冲突");
    case FaceState::Missing: return tr("游戏中没有");
    case FaceState::Unreadable: break;
    }
    return tr("无法读取");
}

// A conflict can be applied, but only if it is checked; faces already there, missing or unreadable
// offer no choice.
bool PackFaceModel::IsCheckable(int row) const {
    const FaceState state = Status(row).State();
    return state == FaceState::New || state == FaceState::Conflict;
}

Qt::ItemFlags PackFaceModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IsCheckable(index.row())) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant PackFaceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    const int row = index.row();
    const FaceStatus& status = Status(row);
    switch (role) {
    case Qt::DisplayRole:
        // Both texts go in with one arg call, so a label that happened to contain %2 would not be
        // filled in again.
        return tr("%1 %2").arg(QString::fromStdString(status.label), StateText(status.State()));
    case Qt::DecorationRole:
        // Drawing reads the document, so the picture shows the game's face as it stood at the
        // first request.
        if (m_pictures[size_t(row)].isNull()) m_pictures[size_t(row)] = MakePicture(row);
        return m_pictures[size_t(row)];
    case Qt::CheckStateRole:
        // An invalid value means no check box at all; Unchecked would draw an empty one.
        if (!IsCheckable(row)) return QVariant();
        return IsChecked(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        if (status.State() == FaceState::Conflict) return StateColour(FaceState::Conflict);
        return QVariant();
    case Qt::ToolTipRole: return Details(row);
    default: return QVariant();
    }
}

bool PackFaceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // False tells the view that nothing was changed; this covers roles other than the check and
    // rows that can't be checked.
    if (!index.isValid() || role != Qt::CheckStateRole || !IsCheckable(index.row())) return false;
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void PackFaceModel::SetChecked(int row, bool checked) {
    // The range comes first because the later tests read the row's entry. Stopping when the check
    // is already as wanted means a slot that sets the same value again causes no further signals.
    if (row < 0 || row >= rowCount() || !IsCheckable(row) || IsChecked(row) == checked) return;
    m_checked[size_t(row)] = checked;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
    emit checksChanged();
}

int PackFaceModel::CheckedCount() const {
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) count += IsChecked(row) ? 1 : 0;
    return count;
}

std::vector<morvex::facepack::ApplyChoice> PackFaceModel::Choices() const {
    // The flag beside each number is true for a conflict: a checked new face 12 gives {12, false},
    // a checked conflict 40 gives {40, true}.
    std::vector<morvex::facepack::ApplyChoice> choices;
    for (int row = 0; row < rowCount(); ++row)
        if (IsChecked(row)) choices.push_back({Status(row).number, Status(row).State() == FaceState::Conflict});
    return choices;
}

// Searches by the face's number, which is not its row, and gives -1 when no row has it.
int PackFaceModel::RowOf(int number) const {
    for (int row = 0; row < rowCount(); ++row)
        if (Status(row).number == number) return row;
    return -1;
}

// The face as the game has it now on the left, the pack's on the right,
// framed in the colour of its state.
QPixmap PackFaceModel::MakePicture(int row) const {
    const FaceStatus& status = Status(row);
    const PackFace* face = m_pack.Face(status.number);
    // A status whose number the pack has no face for still gets a picture, with nothing inside the
    // right-hand frame.
    const FaceSize size = face ? ShownSize(*face) : FaceSize::Small;
    const uint8_t* palette = morvex::BuiltInPalette();
    QPixmap picture(PictureSize());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Centres an image in the box that starts at left: one 20 pixels narrower than the box begins
    // 10 pixels in.
    auto place = [&](const QImage& image, int left) {
        painter.drawImage(left + (kBoxWidth - image.width()) / 2, (kBoxHeight - image.height()) / 2, image);
    };
    // Declared outside the branch because the pack's side may draw these pixels too.
    std::vector<uint8_t> now;
    std::optional<morvex::FacePoint> pointNow;
    // Only a slot of 0 or more can be read from the document; otherwise a plain grey box takes the
    // place of the game's face.
    if (status.slot >= 0) {
        now = m_document.StoredImage(status.slot, size);
        if (const morvex::FacePoint* point = m_document.Store().FacePointOf(status.slot)) pointNow = *point;
        // The game's face is masked only when the pack brings a point and the game has one, so the
        // two positions can be compared.
        place(Boxed(now.data(), palette, size, face && face->point && pointNow ? &*pointNow : nullptr), 0);
    } else {
        painter.fillRect(QRect(0, 0, kBoxWidth, kBoxHeight), QColor(0xd8, 0xd8, 0xd8));
    }
    if (face) {
        const morvex::facepack::PackImage* image = face->Image(size);
        // A pack that brings only a face point has no image, so the game's own pixels are drawn
        // again on the right, under the pack's point. Without a slot there are none either, and
        // the box stays empty.
        const uint8_t* pixels = image ? image->pixels.data() : (now.empty() ? nullptr : now.data());
        const morvex::FacePoint* point = face->point ? &face->point->own : nullptr;
        if (pixels) place(Boxed(pixels, palette, size, point), kBoxWidth + kBoxGap);
    }
    // The arrow from now to the pack's.
    const int middle = kBoxHeight / 2, from = kBoxWidth + 3, to = kBoxWidth + kBoxGap - 3;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
    painter.drawLine(QPointF(from, middle), QPointF(to, middle));
    painter.drawLine(QPointF(to - 4, middle - 4), QPointF(to, middle));
    painter.drawLine(QPointF(to - 4, middle + 4), QPointF(to, middle));
    // The slanted strokes of the arrow needed smoothing; the straight frame is drawn without it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(StateColour(status.State()), kFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen draws half its width on either side of the path, so the rectangle is set in by half:
    // at 2 pixels wide, the path runs 1 pixel inside the box and the frame doesn't spill over its
    // edge.
    painter.drawRect(QRectF(kBoxWidth + kBoxGap + kFrameWidth / 2.0, kFrameWidth / 2.0, kBoxWidth - kFrameWidth,
                            kBoxHeight - kFrameWidth));
    return picture;
}

// Each part the pack brings for the face, with what it is here.
QString PackFaceModel::Details(int row) const {
    const FaceStatus& status = Status(row);
    QStringList lines;
    lines << tr("%1：左边是游戏中现在的头像，右边是头像包中的。").arg(QString::fromStdString(status.label));
    // The parts are still listed after this line, so the user sees what the pack holds even for a
    // face that can't be applied.
    if (status.State() == FaceState::Missing) lines << tr("游戏中没有这个头像，不能应用。");
    for (const PartStatus& part : status.parts) lines << tr("%1：%2").arg(PartName(part), PartStateText(part.state));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace morvex::ui
