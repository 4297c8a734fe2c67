// Backup and restore of the eight game files. Backups go next to the
// program, or into the user's data folder when the program's folder cannot
// be written (an installed copy); restore starts its chooser there too.
#include <QDir>
#include <QString>
#include <QStringList>
#include <ctime>
#include <string>

#include "facedata/Backup.h"
#include "app/CFaceEditDlg.h"
#include "facedata/FaceFormat.h"
#include "app/FolderChooser.h"
#include "platform/OsFile.h"
#include "app/PathText.h"
#include "app/RestoreChooser.h"
#include "app/StatusReport.h"
#include "res/Strings.h"
#include "toolkit/Prompts.h"
#include "toolkit/WaitCursor.h"
#include "res/resource.h"

namespace {

// The folder that receives backup folders, ending with its separator.
std::string BackupParentFolder() {
    const std::string programFolder = morvex::GetProgramFolder();
    if (morvex::CanCreateFileIn(programFolder)) return programFolder;
    // The per-user data folder, where save journals are kept too.
    const std::string data = morvex::UserDataFolder();
    if (data.empty() || !morvex::CreateFolders(data)) return programFolder;
    return data;
}

QString FileLines(const std::vector<std::string>& names) {
    QStringList lines;
    for (const std::string& name : names) lines << morvex::FromPathString(name);
    return lines.join(QLatin1Char('\n'));
}

bool HoldsAnyGameFile(const std::string& folder) {
    for (std::string_view name : morvex::kFaceFileNames)
        if (morvex::PathExists(morvex::ResolveNoCase(folder, std::string(name)))) return true;
    return false;
}

}  // namespace

void CFaceEditDlg::OnBackupFiles() {
    morvex::CopyReport report;
    {
        morvex::tk::WaitCursor wait;
        report = morvex::BackupFiles(m_settings.gamePath, BackupParentFolder(), std::time(nullptr));
    }
    if (report.folderFailed) {
        const QString reason = morvex::IsDirectory(report.folder)
                                   ? QStringLiteral("该目录已经存在,同一秒内只能备份一次,请稍后再试!")
                                   : QStringLiteral("请确认该位置可以写入!");
        morvex::tk::ShowMessage(
            this, QStringLiteral("备份失败!\n无法创建备份目录: %1\n%2").arg(morvex::FromPathString(report.folder), reason),
            morvex::tk::MessageIcon::Error);
    } else if (report.copied.empty() && report.failed.empty()) {
        // Nothing to back up: leave no empty backup folder behind.
        QDir().rmdir(morvex::FromPathString(report.folder));
        morvex::tk::ShowMessage(this,
                                QStringLiteral("备份失败!\n游戏目录中没有找到头像文件: %1")
                                    .arg(morvex::ShownFolder(m_settings.gamePath)),
                                morvex::tk::MessageIcon::Error);
    } else {
        ShowStatus(morvex::BackedUpStatus(int(report.copied.size()), int(report.failed.size()), report.folder));
    }
    if (!report.folderFailed && !report.failed.empty()) {
        morvex::tk::ShowMessage(this,
                                QStringLiteral("下列文件未能备份到 %1:\n%2")
                                    .arg(morvex::FromPathString(report.folder), FileLines(report.failed)),
                                morvex::tk::MessageIcon::Error);
    }
}

void CFaceEditDlg::OnRestoreFiles() {
    std::string folder = BackupParentFolder();
    if (morvex::ChooseRestoreFolder(this, morvex::FindBackupFolders(morvex::BackupSearchFolders()), folder, folder) !=
        morvex::IDOK)
        return;
    if (!HoldsAnyGameFile(folder)) {
        morvex::tk::ShowMessage(this,
                                QStringLiteral("所选目录中没有头像文件,没有还原任何文件!\n%1").arg(morvex::FromPathString(folder)),
                                morvex::tk::MessageIcon::Warning);
        return;
    }
    if (m_document.HasPendingWork() &&
        morvex::tk::ShowMessage(this, QStringLiteral("头像文件数据已经被修改过,还原将放弃这些修改,要继续还原吗?"),
                                morvex::tk::MessageIcon::Question,
                                morvex::tk::MessageButtons::YesNo) != morvex::tk::MessageResult::Yes)
        return;

    morvex::CopyReport report;
    {
        morvex::tk::WaitCursor wait;
        // The store holds the game files open for working; let go of them
        // before they are replaced, then read the restored ones afresh.
        m_store.CloseFiles();
        report = morvex::RestoreFiles(folder, m_settings.gamePath);
        m_store.DiscardChanges();
        m_document.Reset();
    }
    RunReopenSequence();
    if (!report.journalSetAside.empty())
        morvex::tk::ShowMessage(this,
                                QString::fromUtf8(morvex::text::kJournalSetAsideByRestore)
                                    .arg(morvex::FromPathString(report.journalSetAside)),
                                morvex::tk::MessageIcon::Warning);
    ShowStatus(morvex::RestoredStatus(int(report.copied.size()), int(report.failed.size()), folder, m_settings.gamePath));
    if (!report.failed.empty())
        morvex::tk::ShowMessage(this,
                                QStringLiteral("下列文件未能还原到游戏目录 %1:\n%2")
                                    .arg(morvex::ShownFolder(m_settings.gamePath), FileLines(report.failed)),
                                morvex::tk::MessageIcon::Error);
}
