/*
 * Lists the faces changed on both sides and collects one decision for each. The constructor adds a
 * checkable row per face, in the order given, with both pictures joined into one icon. The check
 * marks are the only record of the answers: the two buttons set them all at once, and KeepMine
 * reads them back by row. The dialog writes no face itself; the caller acts on the answers after
 * Save.
 */
#include "ui/ConflictDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/ScreenFit.h"
#include "toolkit/Translation.h"

namespace morvex::ui {

namespace {

// Both pictures of a face are shown this high, side by side with a gap.
constexpr int kPictureHeight = 80;
constexpr int kPictureGap = 6;
// The list shows this many faces before it scrolls, and at least this
// many on a small screen; the dialog's first width in average characters.
constexpr int kShownFaces = 5;
constexpr int kLeastShownFaces = 2;
constexpr int kWidthChars = 70;

// A null image is passed through and has width 0. Others keep their proportions: 240×240 becomes
// 80×80, and 64×80 stays as it is.
QImage Scaled(const QImage& image) {
    return image.isNull() ? image : image.scaledToHeight(kPictureHeight, Qt::FastTransformation);
}

// Two 80-pixel pictures give a pixmap 166 wide. The gap keeps the width above zero even when both
// images are null, so there is always something to paint on.
QPixmap SideBySide(const QImage& mine, const QImage& theirs) {
    const QImage left = Scaled(mine), right = Scaled(theirs);
    QPixmap both(left.width() + kPictureGap + right.width(), kPictureHeight);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + kPictureGap, 0, right);
    return both;
}

}  // namespace

ConflictDialog::ConflictDialog(const std::vector<Face>& faces, QWidget* parent)
    : QDialog(parent), m_faces(new QListWidget(this)) {
    setWindowTitle(tr("两边都改过的头像"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("保存前发现其它程序也改动了下列头像，而这里也有尚未保存的修改。\n"
                               "每行左边是这里的，右边是其它程序的。勾选的头像写入这里的修改(覆盖其它程序的)；"
                               "未勾选的采用其它程序的，放弃这里的修改。"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);

    int widest = 0;
    for (const Face& face : faces) {
        const QPixmap pictures = SideBySide(face.mine, face.theirs);
        widest = std::max(widest, pictures.width());
        auto* item = new QListWidgetItem(QIcon(pictures), face.text, m_faces);
        // The flags leave out selection, so a row can only be checked or unchecked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // As a face pack's conflicts: nothing of the other program's is replaced unless checked.
        item->setCheckState(Qt::Unchecked);
    }
    // The view shrinks icons larger than its icon size, so the widest pair sets it for all rows.
    m_faces->setIconSize(QSize(widest, kPictureHeight));
    // One row is 80 + 6 = 86 pixels, so the list is at least 172 high.
    const int row = kPictureHeight + kPictureGap;
    m_faces->setMinimumHeight(kLeastShownFaces * row);
    layout->addWidget(m_faces, 1);

    auto* all = new QHBoxLayout;
    m_allMine = new QPushButton(tr("全部保留这里的(&M)"), this);
    m_allTheirs = new QPushButton(tr("全部采用其它程序的(&T)"), this);
    connect(m_allMine, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(m_allTheirs, &QPushButton::clicked, this, [this] { CheckAll(false); });
    all->addWidget(m_allMine);
    all->addWidget(m_allTheirs);
    all->addStretch();
    layout->addLayout(all);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setText(tr("保存(&S)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tk::StandardButtonText(QDialogButtonBox::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Room for the text and a few faces, as far as the screen holds them.
    layout->activate();
    // The width at which the longest row fits beside a vertical scroll bar, with the frame and the
    // layout's margins added.
    const int listWidth = m_faces->sizeHintForColumn(0) + 2 * m_faces->frameWidth() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent) + layout->contentsMargins().left() +
                          layout->contentsMargins().right();
    // The minimum height already contains two rows, so only the other three are added, 3 × 86 =
    // 258 pixels.
    const QSize wanted(std::max({sizeHint().width(), fontMetrics().averageCharWidth() * kWidthChars, listWidth}),
                       minimumSizeHint().height() + (kShownFaces - kLeastShownFaces) * row);
    // The minimum is applied last, so it wins over the room on the screen when the two conflict.
    resize(wanted.boundedTo(tk::RoomOnScreen(*this, parent)).expandedTo(minimumSizeHint()));
}

// Rows are never sorted or removed here, so answer i belongs to face i of the constructor's list.
std::vector<bool> ConflictDialog::KeepMine() const {
    std::vector<bool> keep;
    for (int row = 0; row < m_faces->count(); ++row) keep.push_back(m_faces->item(row)->checkState() == Qt::Checked);
    return keep;
}

// Changes the marks only; the dialog stays open, and single rows can still be changed before
// saving.
void ConflictDialog::CheckAll(bool keepMine) {
    for (int row = 0; row < m_faces->count(); ++row)
        m_faces->item(row)->setCheckState(keepMine ? Qt::Checked : Qt::Unchecked);
}

}  // namespace morvex::ui
