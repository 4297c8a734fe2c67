// What the face document's life-cycle steps did: opening a game directory,
// saving, restoring a backup and closing. Each names what failed; the
// windows turn them into messages and the status line.
#pragma once

#include <string>

#include "facedata/Backup.h"
#include "facedata/FaceStore.h"
#include "facedata/GameDirectory.h"
#include "facedata/SaveJournal.h"

namespace morvex {

// Opening a game directory reports with facedata's OpenReport: the journal,
// the check and the counts.

struct SaveReport {
    SaveResult result;
    int savedFaces = 0;   // faces whose every change was written
    int failedFaces = 0;  // faces with a change that stays pending
    bool Ok() const { return result.Ok(); }
};

struct RestoreReport {
    CopyReport copy;   // the files copied from the backup, and those that failed
    OpenReport open;   // the game directory read again afterwards
};

struct CloseReport {
    // What was thrown away: faces with unsaved changes, and edits not replaced.
    int unsavedFaces = 0;
    bool unreplacedEdits = false;
};

}  // namespace morvex
