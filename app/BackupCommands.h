// Backup and restore of the eight game files (the file menu).
#pragma once

namespace morvex::app {

struct EditorContext;

namespace backup {

// Copies the eight files into a new backup folder; unsaved changes are not in it.
void BackupFiles(EditorContext& context);
// Copies a backup's files over the game's, asking first when unsaved work
// would be lost, and shows the restored faces.
void RestoreFiles(EditorContext& context);

}  // namespace backup
}  // namespace morvex::app
