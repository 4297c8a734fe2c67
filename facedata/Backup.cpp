// Whole-file copies of the eight game files into a backup folder and back.
#include "facedata/Backup.h"

#include "facedata/BackupOrigin.h"
#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"
#include "platform/Paths.h"
#include "facedata/SaveJournal.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBackupTimeFormat = "%Y-%m-%d-%H.%M.%S";
// A restored file is copied under this suffix first and renamed into place,
// so the game's file is either the old one or the whole new one.
constexpr const char* kRestoreTempSuffix = ".morvex-restore";

// Copies each of the eight files that sourceFolder holds (its name in any
// case) in file order with copy(name, source), and records the outcome.
template <typename CopyOne>
void CopyEachFile(const fs::path& sourceFolder, CopyReport& report, CopyOne copy) {
    for (std::string_view fileName : kFaceFileNames) {
        const std::string name(fileName);
        const fs::path source = ResolveNoCase(sourceFolder, name);
        if (!PathExists(source))
            report.absent.push_back(name);
        else
            (copy(name, source) ? report.copied : report.failed).push_back(name);
    }
}

}  // namespace

fs::path ProgramFolderOf(const fs::path& executablePath) {
    // The separators of the platform (on Windows both) end the folder; a
    // backslash is an ordinary character in a POSIX file name.
    return executablePath.has_filename() ? executablePath.parent_path() : executablePath;
}

fs::path GetProgramFolder() { return ProgramFolderOf(ExecutablePath()); }

bool CanCreateFileIn(const fs::path& folder) {
    // A random name of our own: never an existing file of the user's, and
    // two programs probing at once do not meet.
    const fs::path probe = CreateUniqueFile(folder, ".morvex-probe-");
    if (probe.empty()) return false;
    RemoveFile(probe);
    return true;
}

std::string BackupFolderName(std::time_t when) {
    std::string name(kBackupPrefix);
    const std::tm* local = std::localtime(&when);
    char text[128];
    if (local != nullptr && std::strftime(text, sizeof text, kBackupTimeFormat, local) > 0) name += text;
    return name;
}

bool IsBeforeRestoreBackup(const std::string& folderName) {
    return folderName.rfind(kBackupPrefix, 0) == 0 && folderName.find(kBeforeRestoreSuffix) != std::string::npos;
}

namespace {
// Copies gameDir's files into the new folder parentFolder / name.
CopyReport BackupInto(const fs::path& gameDir, const fs::path& parentFolder, const std::string& folderName) {
    CopyReport report;
    report.folder = parentFolder / PathFromText(folderName);
    // An existing folder (a second backup in the same second) is never mixed into.
    if (!CreateFolder(report.folder)) {
        report.folderFailed = true;
        if (IsLink(report.folder))
            report.nameTaken = BackupNameTaken::Link;
        else if (EntryExists(report.folder))
            report.nameTaken = IsDirectory(report.folder) ? BackupNameTaken::Folder : BackupNameTaken::File;
        return report;
    }
    // Only new files go into the new folder: whatever else stands under a
    // name there (a link put in meanwhile) is left alone, never written
    // through; half a file is removed by the copy, so it is never restored
    // over a good one.
    CopyEachFile(gameDir, report, [&](const std::string& name, const fs::path& source) {
        return CopyWholeFile(source, report.folder / PathFromText(name), OpenMode::CreateNew);
    });
    // Which game the files came from, so that a restore can tell this
    // game's backups from another installation's.
    if (!report.copied.empty()) report.originFailed = !Written(WriteBackupOrigin(report.folder, OriginOf(gameDir)));
    return report;
}

// Second and later backups before a restore within one second.
constexpr int kBeforeRestoreTries = 9;
}  // namespace

CopyReport BackupFiles(const fs::path& gameDir, const fs::path& parentFolder, std::time_t when) {
    return BackupInto(gameDir, parentFolder, BackupFolderName(when));
}

CopyReport BackupBeforeRestore(const fs::path& gameDir, const fs::path& parentFolder, std::time_t when) {
    const std::string name = BackupFolderName(when) + kBeforeRestoreSuffix;
    CopyReport report = BackupInto(gameDir, parentFolder, name);
    for (int n = 2; report.folderFailed && report.nameTaken == BackupNameTaken::Folder && n <= kBeforeRestoreTries; ++n)
        report = BackupInto(gameDir, parentFolder, name + "-" + std::to_string(n));
    return report;
}

CopyReport RestoreFiles(const fs::path& sourceFolder, const fs::path& gameDir) {
    CopyReport report;
    report.folder = sourceFolder;
    CopyEachFile(sourceFolder, report, [&](const std::string& name, const fs::path& source) {
        // The game's own file whatever the case of its name, else the usual name.
        const fs::path target = ResolveNoCase(gameDir, name);
        const fs::path temp = gameDir / PathFromText(name + kRestoreTempSuffix);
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
