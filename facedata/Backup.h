// Copying the eight game files into a time-stamped backup folder and back.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// The folder that holds the executable; empty when the path names no folder.
std::filesystem::path GetProgramFolder();
// The same rule on a given executable path: up to the last separator (on
// Windows a backslash or a slash, elsewhere a slash only).
std::filesystem::path ProgramFolderOf(const std::filesystem::path& executablePath);
// True when a new file can be created in folder (empty: the working directory).
bool CanCreateFileIn(const std::filesystem::path& folder);

// A backup folder's name: this prefix, then the local time it was made
// ("BACKUP-2006-02-15-21.05.03", no separator), then perhaps an ending.
inline constexpr std::string_view kBackupPrefix = "BACKUP-";
std::string BackupFolderName(std::time_t when);
// The ending of the name of a backup made by itself before a restore
// ("BACKUP-2006-02-15-21.05.03-before-restore"), and whether a backup
// folder's name carries it (a second one in the same second adds "-2").
inline constexpr const char* kBeforeRestoreSuffix = "-before-restore";
bool IsBeforeRestoreBackup(const std::string& folderName);

// What stands under a backup folder's name when the folder cannot be made.
enum class BackupNameTaken {
    None,    // nothing: the folder could not be made there (no room, no permission)
    Folder,  // a folder: a backup made in the same second
    Link,    // a symbolic link, whatever it leads to: left alone
    File,    // a file: left alone
};

struct CopyReport {
    std::filesystem::path folder;       // the backup folder made, or the source
    bool folderFailed = false;          // backup: the folder could not be created; nothing copied
    BackupNameTaken nameTaken = BackupNameTaken::None;  // backup: why it could not
    std::vector<std::string> copied;    // file names copied
    std::vector<std::string> absent;    // file names not present at the source: no failure
    std::vector<std::string> failed;    // file names present but not copied
    std::filesystem::path journalSetAside;  // restore: where a pending save journal was set aside, or empty
    // backup: the note of the game it was made from (BackupOrigin.h) could
    // not be written; the backup is whole but of unknown origin.
    bool originFailed = false;
    bool Ok() const { return !folderFailed && failed.empty(); }
};

// Creates parentFolder / BackupFolderName(when) and copies the eight files
// of gameDir into it, in file order, with the note of their origin beside
// them.
CopyReport BackupFiles(const std::filesystem::path& gameDir, const std::filesystem::path& parentFolder, std::time_t when);

// The backup a restore makes of gameDir's files before it replaces them, in
// parentFolder / (BackupFolderName(when) + kBeforeRestoreSuffix) (with "-2",
// "-3", ... after it when that folder exists), so the restore can itself be
// undone by restoring it.
CopyReport BackupBeforeRestore(const std::filesystem::path& gameDir, const std::filesystem::path& parentFolder,
                               std::time_t when);

// Copies each of the eight files present in sourceFolder into gameDir,
// through a temporary file in gameDir renamed over the game's file, so a
// failed copy never leaves half a file. A save journal still pending for
// gameDir is set aside once a file was replaced, so it is never applied over
// the restored files.
CopyReport RestoreFiles(const std::filesystem::path& sourceFolder, const std::filesystem::path& gameDir);

}  // namespace morvex
