// How a backup folder's faces differ from a game directory's: the faces a
// restore from it would change, counted by comparing the eight files record
// by record (the images' pixels and the face points).
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace morvex {

struct BackupComparison {
    // Faces (of either set) with an image or a face point that differs, or
    // that one side has and the other lacks; only the files the backup
    // holds count, as only those are restored.
    int differingFaces = 0;
    // Their labels' numbers ([012] is 12, [800] is 800), base faces first.
    std::vector<int> differingLabels;
    int filesCompared = 0;                 // of the eight, those the backup holds
    std::vector<std::string> unreadable;   // names of the files that could not be read on either side
    bool stopped = false;                  // stop was set before the end
    bool Complete() const { return unreadable.empty() && !stopped; }
};

// Compares the files backupFolder holds with those of gameDir (either name
// in any case). Reads a few megabytes at a time; stop, when given and set,
// ends the comparison early.
BackupComparison CompareBackup(const std::filesystem::path& backupFolder, const std::filesystem::path& gameDir,
                               const std::atomic<bool>* stop = nullptr);

}  // namespace morvex
