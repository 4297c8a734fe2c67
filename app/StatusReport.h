// The texts that say what a command did: the status line after Save,
// export, import, backup and restore, and the file check's messages with
// the folder looked in and the reason.
#pragma once

#include <QString>
#include <filesystem>

#include "facedata/FaceFormat.h"
#include "facedata/FaceStore.h"
#include "facedata/SaveJournal.h"

namespace morvex::app {

// A folder as the user should read it: ending with its separator, and the
// working directory spelled out when the path is empty or relative.
QString ShownFolder(const std::filesystem::path& folder);

// A check message (kCannotOpenFiles, kFormatMismatch) in the language in
// use, with its own line naming the folder and why the check failed.
QString CheckMessage(const char* message, const CheckResult& check, const std::filesystem::path& gameDir);

// What opening a game directory did with the journal of an interrupted save.
QString JournalMessage(const JournalOutcome& journal);

QString OpenedStatus(int baseFaces, int expansionFaces, const std::filesystem::path& gameDir);
QString SavedStatus(int savedFaces, int failedFaces, const std::filesystem::path& gameDir);
QString ExportedStatus(int written, int failed, FaceSize size, const std::filesystem::path& folder);
QString ExportDeclinedStatus(const std::filesystem::path& folder);
QString ImportedStatus(int imported, int refused, FaceSize size, const std::filesystem::path& folder);
// An import stopped by the user: the faces imported before it stopped.
QString ImportStoppedStatus(int imported, FaceSize size, const std::filesystem::path& folder);
QString BackedUpStatus(int copied, int failed, const std::filesystem::path& backupFolder);
// beforeRestoreBackup: the backup the restore made first, or empty.
QString RestoredStatus(int copied, int failed, const std::filesystem::path& sourceFolder, const std::filesystem::path& gameDir,
                       const std::filesystem::path& beforeRestoreBackup = {});

// The question before an export would replace files: existing of total.
QString OverwriteQuestion(int existing, int total, const std::filesystem::path& folder);

}  // namespace morvex::app
