// Whole-file copies of the eight game files into a backup folder and back.
#include "facedata/Backup.h"

#include "facedata/BackupOrigin.h"
#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"
#include "facedata/SaveJournal.h"

namespace morvex {
namespace {

constexpr const char* kBackupPrefix = "BACKUP-";
constexpr const char* kBackupTimeFormat = "%Y-%m-%d-%H.%M.%S";
// A restored file is copied under this suffix first and renamed into place,
// so the game's file is either the old one or the whole new one.
constexpr const char* kRestoreTempSuffix = ".morvex-restore";

// Copies each of the eight files that sourceFolder holds (its name in any
// case) in file order with copy(name, source), and records the outcome.
template <typename CopyOne>
void CopyEachFile(const std::string& sourceFolder, CopyReport& report, CopyOne copy) {
    for (std::string_view fileName : kFaceFileNames) {
        const std::string name(fileName);
        const std::string source = ResolveNoCase(sourceFolder, name);
        if (!PathExists(source))
            report.absent.push_back(name);
        else
            (copy(name, source) ? report.copied : report.failed).push_back(name);
    }
}

}  // namespace

std::string ProgramFolderOf(const std::string& executablePath) {
#ifdef _WIN32
    // Both separators name folders on Windows; the last of either ends the folder.
    const size_t at = executablePath.find_last_of("\\/");
#else
    // A backslash is an ordinary character in a POSIX file name.
    const size_t at = executablePath.rfind('/');
#endif
    if (at == std::string::npos) return std::string();
    return executablePath.substr(0, at + 1);
}

std::string GetProgramFolder() { return ProgramFolderOf(ExecutablePath()); }

bool CanCreateFileIn(const std::string& folder) {
    // A random name of our own: never an existing file of the user's, and
    // two programs probing at once do not meet.
    const std::string probe = CreateUniqueFile(folder, ".morvex-probe-");
    if (probe.empty()) return false;
    RemoveFile(probe);
    return true;
}

std::string BackupFolderName(std::time_t when) {
    std::string name = kBackupPrefix;
    const std::tm* local = std::localtime(&when);
    char text[128];
    if (local != nullptr && std::strftime(text, sizeof text, kBackupTimeFormat, local) > 0) name += text;
    return name;
}

bool IsBeforeRestoreBackup(const std::string& folderName) {
    return folderName.rfind(kBackupPrefix, 0) == 0 && folderName.find(kBeforeRestoreSuffix) != std::string::npos;
}

namespace {
// Copies gameDir's files into the new folder parentFolder + name.
CopyReport BackupInto(const std::string& gameDir, const std::string& parentFolder, const std::string& folderName) {
    CopyReport report;
    const std::string folder = parentFolder + folderName;
    report.folder = folder + kPathSeparator;
    // An existing folder (a second backup in the same second) is never mixed into.
    if (!CreateFolder(folder)) {
        report.folderFailed = true;
        if (IsLink(folder))
            report.nameTaken = BackupNameTaken::Link;
        else if (EntryExists(folder))
            report.nameTaken = IsDirectory(folder) ? BackupNameTaken::Folder : BackupNameTaken::File;
        return report;
    }
    // Only new files go into the new folder: whatever else stands under a
    // name there (a link put in meanwhile) is left alone, never written
    // through; half a file is removed by the copy, so it is never restored
    // over a good one.
    CopyEachFile(gameDir, report, [&](const std::string& name, const std::string& source) {
        return CopyWholeFile(source, report.folder + name, OpenMode::CreateNew);
    });
    // Which game the files came from, so that a restore can tell this
    // game's backups from another installation's.
    if (!report.copied.empty()) report.originFailed = !Written(WriteBackupOrigin(report.folder, OriginOf(gameDir)));
    return report;
}

// Second and later backups before a restore within one second.
constexpr int kBeforeRestoreTries = 9;
}  // namespace

CopyReport BackupFiles(const std::string& gameDir, const std::string& parentFolder, std::time_t when) {
    return BackupInto(gameDir, parentFolder, BackupFolderName(when));
}

CopyReport BackupBeforeRestore(const std::string& gameDir, const std::string& parentFolder, std::time_t when) {
    const std::string name = BackupFolderName(when) + kBeforeRestoreSuffix;
    CopyReport report = BackupInto(gameDir, parentFolder, name);
    for (int n = 2; report.folderFailed && report.nameTaken == BackupNameTaken::Folder && n <= kBeforeRestoreTries; ++n)
        report = BackupInto(gameDir, parentFolder, name + "-" + std::to_string(n));
    return report;
}

CopyReport RestoreFiles(const std::string& sourceFolder, const std::string& gameDir) {
    CopyReport report;
    report.folder = sourceFolder;
    CopyEachFile(sourceFolder, report, [&](const std::string& name, const std::string& source) {
        // The game's own file whatever the case of its name, else the usual name.
        const std::string target = ResolveNoCase(gameDir, name);
        const std::string temp = gameDir + name + kRestoreTempSuffix;
        // A temporary file an earlier restore left behind is ours to drop;
        // whatever stands under its name (a link) only loses that name.
        RemoveFile(temp);
        if (CopyWholeFile(source, temp) && ReplaceFile(temp, target)) return true;
        RemoveFile(temp);
        return false;
    });
    if (!report.copied.empty()) {
        const JournalOutcome aside = SetAsideSaveJournal(gameDir);
        if (aside.state == JournalState::SetAside) report.journalSetAside = aside.path;
    }
    return report;
}

}  // namespace morvex
