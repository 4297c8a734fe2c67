// What the editor says when another program changed the game's files: the
// status line when it read them again by itself or keeps the pending
// changes, and why a save wrote nothing.
#pragma once

#include <QString>

#include "document/DocumentReports.h"

namespace morvex::app {

// The files that changed, by name ("G_FaceS.S9、G_FaceT.S9").
QString ChangedFileNames(const GameFilesChange& change);

// Nothing was pending: the files were read again (or could not be taken).
QString ReloadedStatus(const ReloadReport& reload);
// Changes are pending: the save will read the files now there first.
QString ChangedWhilePendingStatus(const GameFilesChange& change);
// Why a save found the files changed and wrote nothing; empty when it wrote.
QString SaveRefusedText(const FaceStore& store, const SaveReport& report);
// The status line's first words after a save that read the files again first.
QString ReadAgainBeforeSaveStatus(const ReloadReport& reload);

}  // namespace morvex::app
