// Which game a backup was made from: the game folder (in one spelling), the
// folder's identity and the eight files' identities and sizes at the time,
// kept in a small text file beside the eight. A backup made before Morvex
// kept it has none and is of unknown origin.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/OsFile.h"

namespace morvex {

inline constexpr const char* kBackupOriginFileName = "backup-origin.txt";

struct BackupOriginFile {
    std::string name;  // the game file's usual name ("G_FaceL.S9")
    FileIdentity identity;
    int64_t size = 0;
};

struct BackupOrigin {
    std::filesystem::path gameFolder;  // CanonicalFolder of the game directory
    std::optional<FileIdentity> folderIdentity;
    std::vector<BackupOriginFile> files;  // those of the eight that were there
};

// The game directory as it is now.
BackupOrigin OriginOf(const std::filesystem::path& gameDir);
// The origin file of a backup folder, written as
// a new file only, never through a link.
WriteResult WriteBackupOrigin(const std::filesystem::path& backupFolder, const BackupOrigin& origin);
// Nothing when the backup has no origin file, or one that cannot be read.
std::optional<BackupOrigin> ReadBackupOrigin(const std::filesystem::path& backupFolder);

// The origin file's text, and its reading (nothing when it is not one).
std::string BackupOriginText(const BackupOrigin& origin);
std::optional<BackupOrigin> ParseBackupOrigin(const std::string& text);

enum class BackupKinship {
    ThisGame,   // made from this game directory (the same folder, even renamed, or the same path)
    OtherGame,  // made from another installation
    Unknown,    // no origin recorded
};
BackupKinship KinshipOf(const std::optional<BackupOrigin>& origin, const std::filesystem::path& gameDir);

}  // namespace morvex
