/*
 * Finds backup folders, groups them by the installation they came from and lets the user pick one
 * to restore. FindBackupFolders collects them newest first, ListBackups groups them without
 * disturbing that order, and ChooseRestoreFolder asks through the list dialog, or through the
 * plain folder chooser when there is nothing to list. From the dialog to the returned folder a
 * backup is known by its index in the listed vector, so that vector's order must stay fixed
 * meanwhile. While the dialog is open, a second thread compares the backups with the game's files
 * and posts each result to the window's thread.
 */
#include "app/RestoreChooser.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "app/FolderChooser.h"
#include "app/PathText.h"
#include "facedata/Backup.h"
#include "facedata/BackupCompare.h"
#include "facedata/BackupOrigin.h"
#include "platform/OsFile.h"
#include "toolkit/AppName.h"
#include "toolkit/ScreenFit.h"

namespace morvex::app {

namespace {
// The time stamp a backup folder's name carries after its prefix.
constexpr int kStampLength = 19;  // 2006-02-15-21.05.03
// Must match exactly kStampLength characters: BackupTimeText cuts the stamp to that length before
// parsing, and QDateTime::fromString gives an invalid time when text is left over.
const char* const kStampFormat = "yyyy-MM-dd-HH.mm.ss";
const char* const kShownTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The list dialog's first size, wider when its folders need it.
constexpr QSize kFirstSize(820, 340);

// The list's columns.
enum Column { kTimeColumn, kDifferenceColumn, kFolderColumn, kColumnCount };

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RestoreChooser)
};

// The one handler that SetRestoreListHandler writes and AskFromList reads. While it is empty the
// real dialog is shown.
RestoreListHandler& CurrentListHandler() {
    static RestoreListHandler handler;
    return handler;
}

// The folder's own name, as text.
std::string FolderName(const std::filesystem::path& folder) {
    // A path ending in a separator has an empty filename: for "a/b/" the parent path is "a/b",
    // whose filename "b" is the name wanted.
    const std::filesystem::path name = folder.has_filename() ? folder.filename() : folder.parent_path().filename();
    return PathText(name);
}

// Compares each backup with the game directory's files on a thread of its
// own, one after the other, and hands each result to the list on the
// window's thread; stops (and waits) when the list goes.
class Comparisons {
public:
    using Deliver = std::function<void(int row, const BackupComparison& comparison)>;
    // The thread owns its copies of the folders and of deliver, but holds bare pointers to this
    // object and to list, so list must outlive this object.
    Comparisons(QObject* list, std::vector<std::filesystem::path> folders, std::filesystem::path gameDir,
                Deliver deliver) {
        try {
            m_thread = std::thread([this, list, folders = std::move(folders), gameDir = std::move(gameDir),
                                    deliver = std::move(deliver)] {
                for (size_t row = 0; row < folders.size() && !m_stop.load(); ++row) {
                    const BackupComparison comparison = CompareBackup(folders[row], gameDir, &m_stop);
                    // A comparison cut short has incomplete counts, so it is dropped rather than
                    // shown.
                    if (comparison.stopped) return;
                    // Widgets may be touched only on the window's thread, so the call is queued
                    // there with its own copy of the result. With list as its context, Qt drops
                    // the call if list is destroyed first.
                    QMetaObject::invokeMethod(
                        list, [deliver, row, comparison] { deliver(int(row), comparison); }, Qt::QueuedConnection);
                }
            });
        } catch (const std::system_error&) {
            // No thread to compare on: the list says nothing of the differences.
        }
    }
    ~Comparisons() {
        // The flag comes before the join; otherwise closing the dialog would wait until every
        // remaining backup had been compared. The thread is not joinable when it could not be
        // started.
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    // The running thread holds this object's address, so it cannot be copied.
    Comparisons(const Comparisons&) = delete;
    Comparisons& operator=(const Comparisons&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A group's heading: this game's backups, those of unknown origin, or
// another installation's with its folder.
QString HeadingOf(const ListedBackup& backup) {
    switch (backup.kinship) {
        case BackupKinship::ThisGame: return Texts::tr("这个游戏目录的备份");
        case BackupKinship::Unknown: return Texts::tr("来源不明的备份(没有记录是哪个游戏目录的)");
        case BackupKinship::OtherGame: break;
    }
    return Texts::tr("另一个游戏目录的备份：%1").arg(FolderQString(backup.originFolder));
}

// The list dialog: the index chosen, kOtherFolder, or nothing on cancel.
std::optional<int> AskFromList(QWidget* owner, const std::vector<ListedBackup>& listed,
                               const std::filesystem::path& gameDir) {
    const std::optional<int> preselected = PreselectedBackup(listed);
    // A handler answers in place of the dialog, from the same list and preselection, before any
    // widget is made.
    if (RestoreListHandler& handler = CurrentListHandler()) return handler(listed, preselected);
    QDialog dialog(owner);
    dialog.setWindowTitle(tk::ApplicationName());
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(FolderPrompt(FolderPurpose::Backup), &dialog);
    prompt->setTextFormat(Qt::PlainText);
    layout->addWidget(prompt);
    auto* list = new QTreeWidget(&dialog);
    list->setColumnCount(kColumnCount);
    list->setHeaderLabels({Texts::tr("备份时间"), Texts::tr("与当前文件相比"), Texts::tr("目录")});
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    // A long folder keeps its end, the backup's own name, in view.
    list->setTextElideMode(Qt::ElideMiddle);
    // The backups under their groups' headings; a row's data is its index in listed.
    std::vector<QTreeWidgetItem*> rows;
    QTreeWidgetItem* heading = nullptr;
    for (size_t i = 0; i < listed.size(); ++i) {
        const ListedBackup& backup = listed[i];
        // The heading's text serves as the group's key. One comparison with the previous heading
        // is enough because ListBackups puts the backups of a group side by side.
        if (!heading || HeadingOf(backup) != heading->text(0)) {
            heading = new QTreeWidgetItem(list);
            heading->setText(0, HeadingOf(backup));
            heading->setFirstColumnSpanned(true);
            // Enabled but not selectable, so a heading cannot become the choice.
            heading->setFlags(Qt::ItemIsEnabled);
            QFont bold = heading->font(0);
            bold.setBold(true);
            heading->setFont(0, bold);
        }
        auto* item = new QTreeWidgetItem(heading);
        item->setData(kTimeColumn, Qt::UserRole, int(i));
        item->setText(kTimeColumn, BackupTimeText(backup.folder));
        item->setText(kDifferenceColumn, Texts::tr("正在比较..."));
        item->setText(kFolderColumn, FolderQString(backup.folder));
        item->setToolTip(kFolderColumn, FolderQString(backup.folder));
        // One row for each backup in the order of listed, so the same index serves listed, rows
        // and the comparison results.
        rows.push_back(item);
    }
    list->expandAll();
    if (preselected) list->setCurrentItem(rows[size_t(*preselected)]);
    list->header()->setSectionResizeMode(kTimeColumn, QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionResizeMode(kDifferenceColumn, QHeaderView::ResizeToContents);
    layout->addWidget(list, 1);
    auto* note = new QLabel(Texts::tr("还原前会先把游戏目录中现在的文件自动备份到用户数据目录，以便撤销这次还原。"),
                            &dialog);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* other = buttons->addButton(Texts::tr("其他目录(&O)..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    const auto chosenRow = [list]() -> std::optional<int> {
        const QTreeWidgetItem* item = list->currentItem();
        // The current item need not be selected, so both are checked. A heading carries no index
        // in its data and gives no choice either.
        if (!item || !item->isSelected() || !item->data(kTimeColumn, Qt::UserRole).isValid()) return std::nullopt;
        return item->data(kTimeColumn, Qt::UserRole).toInt();
    };
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // The preselection was made before the signal below is connected, so the button's first state
    // is set by hand.
    ok->setEnabled(chosenRow().has_value());
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, ok, [ok, chosenRow] { ok->setEnabled(chosenRow().has_value()); });
    bool otherChosen = false;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, [&dialog, chosenRow] {
        if (chosenRow()) dialog.accept();
    });
    // A button with ActionRole triggers neither accepted nor rejected, so it closes the dialog
    // itself. The flag tells this way of accepting from OK, whatever row is selected.
    QObject::connect(other, &QPushButton::clicked, &dialog, [&] {
        otherChosen = true;
        dialog.accept();
    });
    // Wide enough for the folders' whole names where the screen has room.
    const QMargins margins = layout->contentsMargins();
    // Starts with what surrounds the columns, namely the frame, a scroll bar and the layout's
    // margins; the loop below adds each column's widest text.
    int columns = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() +
                  margins.right();
    const int cellMargins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // Only the backup rows are measured: headings span all columns and would widen the first for
    // nothing. That first column also needs the indentation, since its rows are children of a
    // heading.
    for (int column = 0; column < kColumnCount; ++column) {
        int widest = list->header()->sectionSizeHint(column);
        for (const QTreeWidgetItem* row : rows)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(row->text(column)) + cellMargins +
                                          (column == 0 ? list->indentation() : 0));
        columns += widest;
    }
    // Columns needing 700 pixels still give a width of 820, and columns needing 1000 give 1000,
    // unless the room on the screen is less.
    dialog.resize(QSize(std::max(kFirstSize.width(), columns), kFirstSize.height())
                      .boundedTo(tk::RoomOnScreen(dialog, owner)));
    std::vector<std::filesystem::path> folders;
    for (const ListedBackup& backup : listed) folders.push_back(backup.folder);
    // Declared after the dialog so that it is destroyed first: the thread has been joined before
    // the list and its rows go.
    const Comparisons comparisons(list, folders, gameDir, [rows](int row, const BackupComparison& comparison) {
        rows[size_t(row)]->setText(kDifferenceColumn, BackupComparisonText(comparison));
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (otherChosen) return kOtherFolder;
    return chosenRow();
}
}  // namespace

std::vector<std::filesystem::path> BackupSearchFolders() {
    std::vector<std::filesystem::path> folders{GetProgramFolder()};
    // Looking makes no folder.
    const std::filesystem::path data = UserDataFolder();
    // When both are the same path it is searched once, or each backup there would be listed twice.
    if (!data.empty() && IsDirectory(data) && data != folders.front()) folders.push_back(data);
    return folders;
}

// The sort is descending by name alone, so backups from different parents mix by time: a stamp of
// 2006-02-15 comes before one of 2005-12-31. Equal names keep the order of their parents.
std::vector<std::filesystem::path> FindBackupFolders(const std::vector<std::filesystem::path>& parents) {
    struct Found {
        std::string name;
        std::filesystem::path folder;
    };
    std::vector<Found> found;
    for (const std::filesystem::path& parent : parents) {
        for (const std::string& name : ListFolder(parent)) {
            if (name.compare(0, kBackupPrefix.size(), kBackupPrefix) != 0) continue;
            const std::filesystem::path folder = parent / PathFromText(name);
            // A plain file whose name has the prefix is no backup and is left out.
            if (IsDirectory(folder)) found.push_back({name, folder});
        }
    }
    // The names carry the time stamp with fixed-width fields: newest sorts last.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name > b.name; });
    std::vector<std::filesystem::path> folders;
    for (Found& f : found) folders.push_back(std::move(f.folder));
    return folders;
}

// Expects found newest first. A backup without a recorded origin gets an empty originFolder.
std::vector<ListedBackup> ListBackups(const std::vector<std::filesystem::path>& found, const std::filesystem::path& gameDir) {
    std::vector<ListedBackup> listed;
    for (const std::filesystem::path& folder : found) {
        const std::optional<BackupOrigin> origin = ReadBackupOrigin(folder);
        listed.push_back({folder, KinshipOf(origin, gameDir), origin ? origin->gameFolder : std::filesystem::path()});
    }
    // Groups in their order, each installation's together; stable, so newest first within each.
    std::vector<std::filesystem::path> others;
    // Installations are numbered in order of first appearance, so the one with the newest backup
    // leads.
    for (const ListedBackup& backup : listed)
        if (backup.kinship == BackupKinship::OtherGame &&
            std::find(others.begin(), others.end(), backup.originFolder) == others.end())
            others.push_back(backup.originFolder);
    // This game ranks 0, unknown origin 1, other installations from 2 up. Given B1, this game's,
    // A1 and B2, others is B, A with ranks 2 and 3, and the list becomes this game's, B1, B2, A1.
    const auto rank = [&](const ListedBackup& backup) {
        switch (backup.kinship) {
            case BackupKinship::ThisGame: return 0;
            case BackupKinship::Unknown: return 1;
            case BackupKinship::OtherGame: break;
        }
        return 2 + int(std::find(others.begin(), others.end(), backup.originFolder) - others.begin());
    };
    std::stable_sort(listed.begin(), listed.end(),
                     [&](const ListedBackup& a, const ListedBackup& b) { return rank(a) < rank(b); });
    return listed;
}

// Looking at the first entry is enough, as ListBackups puts this game's backups in front. Without
// one, the user has to pick a row before OK is enabled.
std::optional<int> PreselectedBackup(const std::vector<ListedBackup>& listed) {
    if (listed.empty() || listed.front().kinship != BackupKinship::ThisGame) return std::nullopt;
    return 0;
}

// Each match replaces the one before, so the last stays, which is the oldest in a list that runs
// newest first. Backups made automatically before a restore do not count; if only those exist
// there is no value.
std::optional<std::filesystem::path> OldestBackupOf(const std::vector<ListedBackup>& listed) {
    std::optional<std::filesystem::path> oldest;
    for (const ListedBackup& backup : listed)
        if (backup.kinship == BackupKinship::ThisGame && !IsBeforeRestoreBackup(FolderName(backup.folder)))
            oldest = backup.folder;
    return oldest;
}

// After the prefix, "2006-02-15-21.05.03" shows as "2006-02-15 21:05:03", and whatever follows the
// stamp is ignored. A name with no valid stamp is shown whole. The min keeps substr from throwing
// on a name shorter than the prefix.
QString BackupTimeText(const std::filesystem::path& folder) {
    const std::string name = FolderName(folder);
    const QString stamp = QString::fromStdString(name.substr(std::min(name.size(), kBackupPrefix.size())))
                              .left(kStampLength);
    const QDateTime when = QDateTime::fromString(stamp, QLatin1String(kStampFormat));
    const QString shown = when.isValid() ? when.toString(QLatin1String(kShownTimeFormat)) : NameQString(name);
    return IsBeforeRestoreBackup(name) ? Texts::tr("%1 (还原前自动备份)").arg(shown) : shown;
}

// The order of the tests matters: an unreadable file outranks the counts, and a backup with no
// files compared would otherwise pass for one equal to the current files, since it has no
// differing faces either. Only the first unreadable file is named.
QString BackupComparisonText(const BackupComparison& comparison) {
    if (!comparison.unreadable.empty())
        return Texts::tr("无法比较：%1 无法读取").arg(QString::fromStdString(comparison.unreadable.front()));
    if (comparison.filesCompared == 0) return Texts::tr("没有头像文件");
    if (comparison.differingFaces == 0) return Texts::tr("与当前文件相同");
    return Texts::tr("%n 个头像不同", nullptr, comparison.differingFaces);
}

std::optional<std::filesystem::path> ChooseRestoreFolder(QWidget* owner, const std::vector<std::filesystem::path>& found,
                                                         const std::filesystem::path& browseStart,
                                                         const std::filesystem::path& gameDir) {
    const std::vector<ListedBackup> listed = ListBackups(found, gameDir);
    const std::optional<int> choice =
        listed.empty() ? std::optional<int>(kOtherFolder) : AskFromList(owner, listed, gameDir);
    if (!choice) return std::nullopt;
    // Tested before the range check, since kOtherFolder is a marker and not an index into listed.
    if (*choice == kOtherFolder) return ChooseFolder(FolderPurpose::Backup, browseStart);
    // A handler may return any number, so the index is checked before use; one out of range counts
    // as cancelling.
    if (*choice < 0 || size_t(*choice) >= listed.size()) return std::nullopt;
    return listed[size_t(*choice)].folder;
}

// Stays in force until replaced; setting an empty handler brings the dialog back.
void SetRestoreListHandler(RestoreListHandler handler) { CurrentListHandler() = std::move(handler); }

}  // namespace morvex::app
