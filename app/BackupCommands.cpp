// Backup and restore of the eight game files. Backups go next to the
// program, or into the user's data folder when the program's folder cannot
// be written (an installed copy); restore starts its chooser there too.
#include "app/BackupCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <ctime>
#include <string>

#include "app/EditorContext.h"
#include "app/FaceNavigation.h"
#include "app/FileCommands.h"
#include "app/PackTexts.h"
#include "app/PathText.h"
#include "app/RestoreChooser.h"
#include "app/StatusReport.h"
#include "facedata/Backup.h"
#include "facedata/BackupCompare.h"
#include "facedata/BackupOrigin.h"
#include "facedata/FaceFormat.h"
#include "facedata/GameDirectory.h"
#include "platform/OsFile.h"
#include "res/Strings.h"
#include "toolkit/WaitCursor.h"

namespace morvex::app::backup {

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(BackupCommands)
};

// The folder that receives backup folders.
std::filesystem::path BackupParentFolder() {
    const std::filesystem::path programFolder = GetProgramFolder();
    if (CanCreateFileIn(programFolder)) return programFolder;
    // The per-user data folder, where save journals are kept too.
    const std::filesystem::path data = UserDataFolder();
    if (data.empty() || !CreateFolders(data)) return programFolder;
    return data;
}

// The restore's question names this many faces, then "...".
constexpr size_t kListedLabels = 8;

QString FileLines(const std::vector<std::string>& names) {
    QStringList lines;
    for (const std::string& name : names) lines << NameQString(name);
    return lines.join(QLatin1Char('\n'));
}

// The files of a backup that were there but not copied, and where to.
QString NotBackedUpText(const CopyReport& report) {
    return Texts::tr("下列文件未能备份到 %1：\n%2").arg(FolderQString(report.folder), FileLines(report.failed));
}

// The folder that receives the backup a restore makes first: the user's
// data folder (the restore chooser lists its backups), or where other
// backups go when it cannot be made.
std::filesystem::path BeforeRestoreParentFolder() {
    const std::filesystem::path data = UserDataFolder();
    if (!data.empty() && CreateFolders(data)) return data;
    return BackupParentFolder();
}

// Backs up the game directory's files before a restore replaces them. True
// when the restore may go on: the backup holds every file, there was
// nothing to back up, or the user chose to restore without it; backupFolder
// is then the backup made, or empty.
bool BackUpBeforeRestore(EditorContext& c, std::filesystem::path& backupFolder) {
    CopyReport report;
    {
        tk::WaitCursor wait;
        report = BackupBeforeRestore(c.settings.gamePath, BeforeRestoreParentFolder(), std::time(nullptr));
    }
    if (!report.folderFailed && report.copied.empty() && report.failed.empty()) {
        // No game files to keep: no empty folder is left to be listed.
        QDir().rmdir(QStringOf(report.folder));
        backupFolder.clear();
        return true;
    }
    if (!report.folderFailed && report.failed.empty()) {
        backupFolder = report.folder;
        return true;
    }
    const QString problem = report.folderFailed
                                ? Texts::tr("无法创建备份目录：%1").arg(FolderQString(report.folder))
                                : NotBackedUpText(report);
    if (c.Ask(Texts::tr("还原前的自动备份失败！\n%1\n\n不备份就还原，游戏目录中现在的文件将无法找回。要不备份就还原吗？")
                  .arg(problem),
              tk::MessageIcon::Warning, tk::MessageButtons::YesNo) != tk::MessageResult::Yes)
        return false;
    backupFolder.clear();
    return true;
}

// The faces whose unsaved changes a restore would give up, by their labels.
QString PendingFacesLine(const EditorContext& c) {
    std::vector<std::string> labels;
    for (int slot = 0; slot < c.document.FaceCount(); ++slot)
        if (c.document.IsFacePending(slot)) labels.emplace_back(c.document.Label(slot));
    return Texts::tr("未保存的修改在 %n 个头像中：%1", nullptr, int(labels.size())).arg(LabelRanges(labels));
}

// Offers to save unsaved work before a backup, which copies the files as
// they are on disk. False when the user cancelled or the save failed.
bool OfferSaveBeforeBackup(EditorContext& c) {
    if (!c.document.HasPendingWork()) return true;
    switch (c.Ask(Texts::tr("有尚未保存的修改，备份只包含游戏目录中已保存的文件，不包含这些修改。\n"
                            "要先保存修改再备份吗？"),
                  tk::MessageIcon::Question, tk::MessageButtons::YesNoCancel)) {
        case tk::MessageResult::Yes:
            // What is shown is saved, edits not yet replaced included.
            c.document.Replace();
            return file::SaveAndReport(c);
        case tk::MessageResult::No: return true;
        default: return false;
    }
}

// A restore's one question: how many faces and which it changes, in which
// game folder, where the backup came from, and the unsaved work it drops.
bool ConfirmRestore(EditorContext& c, const std::filesystem::path& folder) {
    BackupComparison comparison;
    {
        tk::WaitCursor wait;
        comparison = CompareBackup(folder, c.settings.gamePath);
    }
    QStringList lines;
    if (!comparison.Complete()) {
        lines << Texts::tr("无法比较备份和游戏目录中的文件，不知道还原会改变哪些头像。");
    } else if (comparison.differingLabels.empty()) {
        lines << Texts::tr("备份中的头像与游戏目录 %1 中的相同，还原不会改变任何头像。").arg(ShownFolder(c.settings.gamePath));
    } else {
        QStringList labels;
        for (size_t i = 0; i < comparison.differingLabels.size() && i < kListedLabels; ++i)
            labels << QString::asprintf("[%03d]", comparison.differingLabels[i]);
        if (comparison.differingLabels.size() > kListedLabels) labels << QStringLiteral("...");
        lines << Texts::tr("还原将改变游戏目录 %1 中的 %n 个头像：%2", nullptr, comparison.differingFaces)
                     .arg(ShownFolder(c.settings.gamePath), labels.join(QLatin1Char(' ')));
    }
    const std::optional<BackupOrigin> origin = ReadBackupOrigin(folder);
    const BackupKinship kinship = KinshipOf(origin, c.settings.gamePath);
    switch (kinship) {
        case BackupKinship::ThisGame: lines << Texts::tr("备份来自这个游戏目录：%1").arg(FolderQString(folder)); break;
        case BackupKinship::OtherGame:
            lines << Texts::tr("注意：这个备份来自另一个游戏目录 %1\n备份：%2")
                         .arg(FolderQString(origin->gameFolder), FolderQString(folder));
            break;
        case BackupKinship::Unknown:
            lines << Texts::tr("这个备份没有记录来自哪个游戏目录(较早的备份或其他目录)：%1").arg(FolderQString(folder));
            break;
    }
    if (c.document.HasPendingWork()) lines << Texts::tr("尚未保存的修改将被放弃。") + QLatin1Char(' ') + PendingFacesLine(c);
    lines << Texts::tr("还原前会先把游戏目录中现在的文件自动备份到用户数据目录。要还原吗？");
    const tk::MessageIcon icon = kinship == BackupKinship::ThisGame ? tk::MessageIcon::Question : tk::MessageIcon::Warning;
    return c.Ask(lines.join(QLatin1Char('\n')), icon, tk::MessageButtons::YesNo) == tk::MessageResult::Yes;
}

}  // namespace

void BackupFiles(EditorContext& c) {
    if (!OfferSaveBeforeBackup(c)) return;
    CopyReport report;
    {
        tk::WaitCursor wait;
        report = morvex::BackupFiles(c.settings.gamePath, BackupParentFolder(), std::time(nullptr));
    }
    if (report.folderFailed) {
        QString text;
        switch (report.nameTaken) {
        case BackupNameTaken::Folder:
            text = Texts::tr("备份失败！\n无法创建备份目录：%1\n该目录已经存在，同一秒内只能备份一次，请稍后再试！");
            break;
        case BackupNameTaken::Link:
            text = Texts::tr("备份失败！\n无法创建备份目录：%1\n这个名字处有一个链接，没有改动它，也没有经由它写入。");
            break;
        case BackupNameTaken::File:
            text = Texts::tr("备份失败！\n无法创建备份目录：%1\n这个名字处有一个文件，没有改动它。");
            break;
        case BackupNameTaken::None:
            text = Texts::tr("备份失败！\n无法创建备份目录：%1\n请确认该位置可以写入！");
            break;
        }
        c.Tell(text.arg(FolderQString(report.folder)), tk::MessageIcon::Error);
    } else if (report.copied.empty() && report.failed.empty()) {
        // Nothing to back up: leave no empty backup folder behind.
        QDir().rmdir(QStringOf(report.folder));
        c.Tell(Texts::tr("备份失败！\n游戏目录中没有找到头像文件：%1").arg(ShownFolder(c.settings.gamePath)),
               tk::MessageIcon::Error);
    } else {
        c.ShowStatus(BackedUpStatus(int(report.copied.size()), int(report.failed.size()), report.folder));
        if (report.originFailed)
            c.Tell(Texts::tr("备份已完成，但没能在其中记下它来自哪个游戏目录：%1\n还原时它会被列为来源不明的备份。")
                       .arg(FolderQString(report.folder)),
                   tk::MessageIcon::Warning);
    }
    if (!report.folderFailed && !report.failed.empty())
        c.Tell(NotBackedUpText(report), tk::MessageIcon::Error);
}

void RestoreFiles(EditorContext& c) {
    const std::optional<std::filesystem::path> chosen =
        ChooseRestoreFolder(&c.window, FindBackupFolders(BackupSearchFolders()), BackupParentFolder(), c.settings.gamePath);
    if (!chosen) return;
    const std::filesystem::path& folder = *chosen;
    if (!HoldsAnyGameFile(folder)) {
        c.Tell(Texts::tr("所选目录中没有头像文件，没有还原任何文件！\n%1").arg(FolderQString(folder)),
               tk::MessageIcon::Warning);
        return;
    }
    if (!ConfirmRestore(c, folder)) return;
    std::filesystem::path beforeRestore;
    if (!BackUpBeforeRestore(c, beforeRestore)) {
        c.ShowStatus(Texts::tr("没有还原：还原前的自动备份失败。"));
        return;
    }

    // The list stays on the face shown, as the restored files have it.
    const int shown = c.document.CurrentSlot();
    RestoreReport report;
    {
        tk::WaitCursor wait;
        report = c.document.Restore(folder, c.settings.gamePath);
    }
    if (c.document.IsValidSlot(shown)) GoToFace(c, shown);
    file::TellOpened(c, report.open);
    if (!report.copy.journalSetAside.empty())
        c.Tell(text::JournalSetAsideByRestore().arg(QStringOf(report.copy.journalSetAside)),
               tk::MessageIcon::Warning);
    c.ShowStatus(RestoredStatus(int(report.copy.copied.size()), int(report.copy.failed.size()), folder,
                                c.settings.gamePath, beforeRestore));
    if (!report.copy.failed.empty())
        c.Tell(Texts::tr("下列文件未能还原到游戏目录 %1：\n%2")
                   .arg(ShownFolder(c.settings.gamePath), FileLines(report.copy.failed)),
               tk::MessageIcon::Error);
}

}  // namespace morvex::app::backup
