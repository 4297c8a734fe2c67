/*
 * Builds a dialog that previews a face pack and lets the user pick which faces to take; nothing is
 * applied here. The constructor lays out the pack's texts, a grid over a PackFaceModel and the
 * buttons, all once from the pack and the statuses. The check marks live in the model alone: each
 * change comes back through its checksChanged signal to UpdateChecked, which renews the count and
 * the Apply button. After the dialog closes, the caller gets the result from Choices.
 */
#include "ui/PackImportDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "toolkit/ScreenFit.h"
#include "ui/PackFaceModel.h"

using morvex::facepack::FaceState;
using morvex::facepack::FaceStatus;

namespace morvex::ui {

namespace {

// Room around each face's pictures and its label in the grid, and for the
// check box beside them.
constexpr int kCellMarginX = 12;
constexpr int kCellMarginY = 10;
constexpr int kCheckRoom = 24;
// The grid shows this many faces a row, and rows, at first.
constexpr int kShownColumns = 4;
constexpr int kShownRows = 3;
// The note shows this many lines before it scrolls.
constexpr int kNoteLines = 4;

// Texts of the pack are outside input: shown as plain text, never as markup.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // By default a label guesses the format, so a title that looks like HTML would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The creation time in the language's short form, or as the pack gives it.
QString CreationText(const std::string& created) {
    const QString text = QString::fromStdString(created);
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    // A time given in UTC is shown in the user's zone. Text that does not parse, empty text
    // included, comes back unchanged.
    return time.isValid() ? QLocale().toString(time.toLocalTime(), QLocale::ShortFormat) : text;
}

int CountOf(const std::vector<FaceStatus>& statuses, FaceState state) {
    int count = 0;
    for (const FaceStatus& status : statuses) count += status.State() == state ? 1 : 0;
    return count;
}

QString SummaryText(const std::vector<FaceStatus>& statuses) {
    const int fresh = CountOf(statuses, FaceState::New), there = CountOf(statuses, FaceState::AlreadyThere),
              conflicts = CountOf(statuses, FaceState::Conflict);
    // Whatever is in none of the three counted states. Of 10 faces with 4 new, 3 present and 1 in
    // conflict, 2 are refused.
    const int refused = int(statuses.size()) - fresh - there - conflicts;
    QStringList lines;
    lines << PackImportDialog::tr("新的 %1 个，已经有的 %2 个，冲突的 %3 个。").arg(fresh).arg(there).arg(conflicts);
    if (fresh + conflicts == 0)
        lines << PackImportDialog::tr("头像包中的头像都已经在游戏中了，没有要应用的。");
    else if (conflicts > 0)
        lines << PackImportDialog::tr("冲突的头像在游戏中已被改过，默认不应用；勾选后会替换游戏中的。");
    if (refused > 0)
        lines << PackImportDialog::tr("%n 个头像不能应用：游戏中没有，或无法读取。", nullptr, refused);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The model is a child of the dialog, so it lives as long as the grid that shows it.
PackImportDialog::PackImportDialog(const morvex::facepack::FacePack& pack, const std::vector<FaceStatus>& statuses,
                               const morvex::FaceDocument& document, const QString& packName, QWidget* parent)
    : QDialog(parent), m_faces(new PackFaceModel(pack, statuses, document, this)) {
    setWindowTitle(tr("导入头像包"));
    auto* layout = new QVBoxLayout(this);

    const QString title = pack.title.empty() ? packName : QString::fromStdString(pack.title);
    m_title = PlainLabel(title, this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    layout->addWidget(m_title);

    const QString author = pack.author.empty() ? tr("(未署名)") : QString::fromStdString(pack.author);
    // Both values go in with one arg call: chained calls would also replace a "%2" that happens to
    // stand in the author's name.
    m_author = PlainLabel(tr("作者：%1    制作时间：%2").arg(author, CreationText(pack.created)), this);
    layout->addWidget(m_author);
    layout->addWidget(PlainLabel(tr("文件：%1").arg(packName), this));

    m_note = new QPlainTextEdit(QString::fromStdString(pack.note), this);
    m_note->setReadOnly(true);
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * kNoteLines + 2 * m_note->frameWidth() + 8);
    // An empty note is hidden, not left out, so NoteView still has a widget to return and the
    // layout gives it no room.
    m_note->setVisible(!pack.note.empty());
    layout->addWidget(m_note);

    layout->addWidget(PlainLabel(
        tr("每个头像左边是游戏中现在的样子，右边是头像包中的：绿框是新的，灰框是游戏中已经有的，红框是冲突。"), this));

    m_grid = new QListView(this);
    m_grid->setViewMode(QListView::IconMode);
    // Icon mode by itself lets items be dragged about; Static keeps the faces in the pack's order.
    m_grid->setMovement(QListView::Static);
    m_grid->setFlow(QListView::LeftToRight);
    m_grid->setWrapping(true);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setWordWrap(false);
    // The check marks are the choice, so a selection beside them would only mislead.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setIconSize(PackFaceModel::PictureSize());
    const QFontMetrics metrics(m_grid->font());
    // With pictures of 174 by 80 and a font 16 high, a cell is 174 + 24 + 12 = 210 wide and 80 +
    // 16 + 10 = 106 high.
    m_grid->setGridSize(PackFaceModel::PictureSize() +
                        QSize(kCheckRoom + kCellMarginX, metrics.height() + kCellMarginY));
    m_grid->setModel(m_faces);
    // Gives the keyboard a face to start from, since nothing is ever selected. An empty pack has
    // no first index.
    if (m_faces->rowCount() > 0) m_grid->setCurrentIndex(m_faces->index(0));
    layout->addWidget(m_grid, 1);
    // A double click (or Return) on a face checks or unchecks it, as its check box does.
    connect(m_grid, &QListView::activated, this, [this](const QModelIndex& index) {
        m_faces->SetChecked(index.row(), !m_faces->IsChecked(index.row()));
    });

    m_summary = PlainLabel(SummaryText(statuses), this);
    layout->addWidget(m_summary);
    m_checked = PlainLabel(QString(), this);
    layout->addWidget(m_checked);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_apply = buttons->addButton(tr("应用(&A)"), QDialogButtonBox::AcceptRole);
    m_apply->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_faces, &PackFaceModel::checksChanged, this, [this] { UpdateChecked(); });
    // The starting checks were set before the signal was connected, so the first count has to be
    // asked for. It needs both m_checked and m_apply to exist.
    UpdateChecked();

    // Room for a few rows of faces beside the texts, as far as the screen holds them.
    const QSize cell = m_grid->gridSize();
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the scroll bar is counted from the start, or its appearance would push the fourth
    // column onto the next row. Four cells of 210 take 840 before the bar and the frame.
    const int gridWidth = cell.width() * kShownColumns + scrollBar + 2 * m_grid->frameWidth() + 2;
    const QMargins margins = layout->contentsMargins();
    // The height is the dialog's own hint with the grid's share taken out and three rows of cells
    // put in its place.
    const QSize wanted(gridWidth + margins.left() + margins.right(),
                       sizeHint().height() - m_grid->sizeHint().height() + cell.height() * kShownRows +
                           2 * m_grid->frameWidth());
    // The order matters: the screen limits the wanted size first, then the minimum is applied, so
    // on a very small screen the minimum wins.
    resize(wanted.boundedTo(tk::RoomOnScreen(*this, parent)).expandedTo(minimumSizeHint()));
    m_grid->setFocus();
}

// The widgets, the layout and the model are all children of the dialog, and Qt deletes them with
// it.
PackImportDialog::~PackImportDialog() = default;

// Gives the checks as they stand, after a cancel too, so the caller has to look at the dialog's
// result first.
std::vector<morvex::facepack::ApplyChoice> PackImportDialog::Choices() const { return m_faces->Choices(); }

// Keeps the count and the Apply button in step with the model; it runs once at construction and
// then on each checksChanged.
void PackImportDialog::UpdateChecked() {
    const int checked = m_faces->CheckedCount();
    m_checked->setText(tr("已勾选 %n 个头像；应用后它们成为未保存的修改，保存时写入游戏文件。", nullptr, checked));
    m_apply->setEnabled(checked > 0);
}

}  // namespace morvex::ui
