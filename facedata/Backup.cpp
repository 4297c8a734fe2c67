// Whole-file copies of the eight game files into a backup folder and back.
#include "facedata/Backup.h"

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

CopyReport BackupFiles(const std::string& gameDir, const std::string& parentFolder, std::time_t when) {
    CopyReport report;
    const std::string folder = parentFolder + BackupFolderName(when);
    report.folder = folder + kPathSeparator;
    // An existing folder (a second backup in the same second) is never mixed into.
    if (!CreateFolder(folder)) {
        report.folderFailed = true;
        return report;
    }
    CopyEachFile(gameDir, report, [&](const std::string& name, const std::string& source) {
        const std::string target = report.folder + name;
        if (CopyWholeFile(source, target)) return true;
        // Half a file in a backup would later be restored over a good one.
        RemoveFile(target);
        return false;
    });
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
