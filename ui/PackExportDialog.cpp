/*
 * Builds the form for exporting a face pack and ties OK to the one answer it can't do without, a
 * base folder. Each base in the combo box carries its folder as item data, since its text may be a
 * shorter form, and lookups and BaseFolder() go by that data. A new current base, picked from the
 * list or through Browse(), runs UpdateOk(). accept() checks the base and the note's length before
 * it closes the dialog; the getters read the widgets directly.
 */
#include "ui/PackExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/Prompts.h"
#include "toolkit/ScreenFit.h"

namespace morvex::ui {

namespace {
// A backup shows its own name first (the time it was made), then where it is.
QString BackupText(const QString& folder) {
    const QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    return PackExportDialog::tr("%1(位于 %2)").arg(info.fileName(), QDir::toNativeSeparators(info.path()));
}

// The note's box shows this many lines.
constexpr int kNoteLines = 5;
// The dialog's first width, in average characters.
constexpr int kWidthChars = 76;
}  // namespace

PackExportDialog::PackExportDialog(const QStringList& backups, const QString& browseStart, int selectedFaces,
                                   const QString& base, QWidget* parent)
    : QDialog(parent), m_browseStart(browseStart) {
    setWindowTitle(tr("导出头像包"));
    auto* layout = new QVBoxLayout(this);

    auto* what = new QLabel(tr("头像包中放入："), this);
    layout->addWidget(what);
    m_changed = new QRadioButton(tr("与比较基准不同的头像(&D)"), this);
    m_selected = new QRadioButton(tr("列表中选中的 %n 个头像，三种大小都放入(&S)", nullptr, selectedFaces), this);
    // With no face selected this choice is disabled; with one it can be picked but isn't the
    // default; from two up it starts checked.
    m_selected->setEnabled(selectedFaces > 0);
    (selectedFaces > 1 ? m_selected : m_changed)->setChecked(true);
    layout->addWidget(m_changed);
    layout->addWidget(m_selected);

    auto* form = new QFormLayout();
    m_base = new QComboBox(this);
    m_base->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_base->setMinimumContentsLength(40);
    for (const QString& backup : backups) {
        m_base->addItem(BackupText(backup), backup);
        // The box may cut a long text short, so the whole path is also there as a tooltip.
        m_base->setItemData(m_base->count() - 1, backup, Qt::ToolTipRole);
    }
    m_base->setPlaceholderText(tr("(没有找到备份，请选择其他目录)"));
    // findData compares the stored strings exactly, so the same folder spelt another way counts as
    // a new base.
    if (!base.isEmpty() && m_base->findData(base) < 0) m_base->insertItem(0, base, base);
    // The first item added to an empty combo box can become current by itself, so having no base
    // means setting -1: the placeholder then shows and OK stays disabled.
    m_base->setCurrentIndex(base.isEmpty() ? -1 : m_base->findData(base));
    m_browse = new QPushButton(tr("其他目录(&O)..."), this);
    auto* baseRow = new QHBoxLayout();
    baseRow->addWidget(m_base, 1);
    baseRow->addWidget(m_browse);
    auto* baseLabel = new QLabel(tr("比较基准(&B)："), this);
    baseLabel->setBuddy(m_base);
    form->addRow(baseLabel, baseRow);
    auto* hint = new QLabel(
        tr("头像包记下每个头像在比较基准中的样子；应用头像包时，只有还是这个样子的头像才会被替换，别人改过的不会被悄悄覆盖。"),
        this);
    hint->setWordWrap(true);
    form->addRow(QString(), hint);

    m_title = new QLineEdit(this);
    m_title->setMaxLength(kMaxTitleChars);
    m_title->setPlaceholderText(tr("留空则用文件名"));
    auto* titleLabel = new QLabel(tr("标题(&T)："), this);
    titleLabel->setBuddy(m_title);
    form->addRow(titleLabel, m_title);
    m_author = new QLineEdit(this);
    m_author->setMaxLength(kMaxAuthorChars);
    auto* authorLabel = new QLabel(tr("作者(&U)："), this);
    authorLabel->setBuddy(m_author);
    form->addRow(authorLabel, m_author);
    m_note = new QPlainTextEdit(this);
    // Tab moves on to the next field, as it does in the line edits, instead of typing a tab into
    // the note.
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * kNoteLines + 2 * m_note->frameWidth() + 8);
    auto* noteLabel = new QLabel(tr("说明(&N)："), this);
    noteLabel->setBuddy(m_note);
    form->addRow(noteLabel, m_note);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    // Connected only after the box is filled, so the first state of OK needs the direct call
    // below.
    connect(m_base, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    UpdateOk();
    // Wide enough for the bases' whole names where the screen has room.
    m_base->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The box adjusts to its contents only while this hint is taken; left that way, it would ask
    // for the width of its longest path for good.
    const int whole = sizeHint().width();
    m_base->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    resize(QSize(std::max(fontMetrics().averageCharWidth() * kWidthChars, whole), sizeHint().height())
               .boundedTo(morvex::tk::RoomOnScreen(*this, parent)));
}

bool PackExportDialog::SelectedFacesChosen() const { return m_selected->isChecked(); }
QString PackExportDialog::BaseFolder() const {
    return m_base->currentIndex() < 0 ? QString() : m_base->currentData().toString();
}
QString PackExportDialog::Title() const { return m_title->text().trimmed(); }
QString PackExportDialog::Author() const { return m_author->text().trimmed(); }
QString PackExportDialog::Note() const { return m_note->toPlainText().trimmed(); }

// The folder chosen goes to the top of the list, chosen.
void PackExportDialog::Browse() {
    const QString start = BaseFolder().isEmpty() ? m_browseStart : BaseFolder();
    const std::optional<QString> chosen = morvex::tk::BrowseForFolder(tr("请选择作为比较基准的备份目录或游戏目录"), start);
    // Cancelling leaves the list and the current base as they were.
    if (!chosen || chosen->isEmpty()) return;
    const QString folder = QDir::toNativeSeparators(*chosen);
    const int known = m_base->findData(folder);
    // A folder already listed is taken out first, so it appears once; it returns with its full
    // path as text, even if it was a backup shown in the short form. Removing the current item
    // moves the index, which setCurrentIndex(0) then settles.
    if (known >= 0) m_base->removeItem(known);
    m_base->insertItem(0, folder, folder);
    m_base->setCurrentIndex(0);
}

void PackExportDialog::UpdateOk() { m_ok->setEnabled(m_base->currentIndex() >= 0); }

void PackExportDialog::accept() {
    // OK is disabled without a base, but accept() can also be called directly, so the base is
    // checked here too.
    if (BaseFolder().isEmpty()) return;
    // QPlainTextEdit has no length limit of its own, unlike the line edits, so the note is
    // measured here. Note() is trimmed, so blank space at either end doesn't count.
    const int noteChars = int(Note().size());
    if (noteChars > kMaxNoteChars) {
        morvex::tk::ShowMessage(this, tr("说明太长了：最多 %1 个字符，现在有 %2 个。").arg(kMaxNoteChars).arg(noteChars),
                                morvex::tk::MessageIcon::Warning);
        m_note->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace morvex::ui
