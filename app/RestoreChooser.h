// Where restore takes its files from: the backup folders found where
// backups are made (the program's folder and the user's data folder),
// newest first, each with its time, its folder and how many faces differ
// from the game directory's files; or any folder chosen with the folder
// browser.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "facedata/BackupOrigin.h"

class QWidget;

namespace morvex {
struct BackupComparison;
}

namespace morvex::app {

// The folders that may hold backup folders, without repeats.
std::vector<std::filesystem::path> BackupSearchFolders();
// The "BACKUP-" folders inside those folders, newest first; equal names
// keep the order of the folders.
std::vector<std::filesystem::path> FindBackupFolders(const std::vector<std::filesystem::path>& parents);

// A backup as the chooser lists it: its folder and the game it was made from.
struct ListedBackup {
    std::filesystem::path folder;
    BackupKinship kinship = BackupKinship::Unknown;
    std::filesystem::path originFolder;  // the game folder it was made from, when known
};
// The backups found (newest first), as the chooser groups them: this game's,
// then those of unknown origin (made before backups noted it), then each
// other installation's by its folder; newest first within each group.
std::vector<ListedBackup> ListBackups(const std::vector<std::filesystem::path>& found, const std::filesystem::path& gameDir);
// The backup the list starts on: this game's newest. Nothing from another
// game, nor of unknown origin, is ever chosen for the user.
std::optional<int> PreselectedBackup(const std::vector<ListedBackup>& listed);
// The base a face pack starts with: this game's oldest backup that is not
// one made before a restore; nothing when it has none.
std::optional<std::filesystem::path> OldestBackupOf(const std::vector<ListedBackup>& listed);

// A backup as the list shows it: when it was made ("2006-02-15 21:05:03",
// said to be the automatic one made before a restore where it is), its
// folder, and how it compares with the game directory's files.
QString BackupTimeText(const std::filesystem::path& folder);
QString BackupComparisonText(const BackupComparison& comparison);

// Asks for the folder to restore from. With backups found, a list of them
// grouped by the game they came from (ListBackups; each compared with
// gameDir's files) beside a button that opens the folder browser at
// browseStart; without, the folder browser at once. The chosen folder, or
// nothing on cancel.
std::optional<std::filesystem::path> ChooseRestoreFolder(QWidget* owner, const std::vector<std::filesystem::path>& found,
                                                         const std::filesystem::path& browseStart,
                                                         const std::filesystem::path& gameDir);

// --- test seam ------------------------------------------------------------------
// Stands in for the list dialog: gets the backups listed, in their order,
// and the one the list starts on, and answers the index chosen,
// kOtherFolder for the folder browser, or nothing to cancel.
inline constexpr int kOtherFolder = -1;
using RestoreListHandler =
    std::function<std::optional<int>(const std::vector<ListedBackup>& listed, std::optional<int> preselected)>;
void SetRestoreListHandler(RestoreListHandler handler);

}  // namespace morvex::app
