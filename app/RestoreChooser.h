// Where restore takes its files from: the backup folders found where
// backups are made (the program's folder and the user's data folder),
// newest first, or any folder chosen with the folder browser.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace morvex {

// The folders that may hold backup folders, without repeats.
std::vector<std::string> BackupSearchFolders();
// The "BACKUP-" folders inside those folders (each ending with its
// separator), newest first; equal names keep the order of the folders.
std::vector<std::string> FindBackupFolders(const std::vector<std::string>& parents);

// Asks for the folder to restore from. With backups found, a list of them
// beside a button that opens the folder browser at browseStart; without,
// the folder browser at once. On OK folder is the chosen folder with its
// separator and the result IDOK; otherwise IDCANCEL and folder unchanged.
int ChooseRestoreFolder(QWidget* owner, const std::vector<std::string>& found, const std::string& browseStart,
                        std::string& folder);

// --- test seam ------------------------------------------------------------------
// Stands in for the list dialog: gets the folders listed and answers the
// index chosen, kOtherFolder for the folder browser, or nothing to cancel.
inline constexpr int kOtherFolder = -1;
using RestoreListHandler = std::function<std::optional<int>(const std::vector<std::string>& listed)>;
void SetRestoreListHandler(RestoreListHandler handler);

}  // namespace morvex
