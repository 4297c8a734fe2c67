// What the face document's life-cycle steps did: opening a game directory,
// saving, restoring a backup and closing. Each names what failed; the
// windows turn them into messages and the status line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "facedata/Backup.h"
#include "facedata/FaceStore.h"
#include "facedata/GameDirectory.h"
#include "facedata/SaveJournal.h"

namespace morvex {

// Opening a game directory reports with facedata's OpenReport: the journal,
// the check and the counts.

// The game's files read again after another program changed them.
struct ReloadReport {
    // What had changed, whether the files now there were taken (or why
    // not), the journal, the check and the faces the other program changed.
    ReopenReport reopen;
    // Faces whose pending changes were kept on top of the files now there.
    int keptFaces = 0;
    bool Reopened() const { return reopen.reopened; }
};

// For the faces changed both here and by another program: keep the change
// made here (written over the other program's), or take the other's.
enum class ConflictChoice { KeepMine, KeepTheirs };
// Asked once with every such face (its conflicts name the parts): a choice
// for each, in their order, or nothing to write nothing at all.
using ConflictQuestion =
    std::function<std::optional<std::vector<ConflictChoice>>(const std::vector<OutsideChange>& conflicts)>;

struct SaveReport {
    SaveResult result;
    int savedFaces = 0;   // faces whose every change was written
    int failedFaces = 0;  // faces with a change that stays pending
    // The game's files had changed since they were read: they were read
    // again before anything was written. When they could not be taken,
    // nothing was written.
    std::optional<ReloadReport> reload;
    // The faces changed on both sides that were asked about; with
    // cancelled the question was cancelled and nothing was written.
    std::vector<OutsideChange> conflicts;
    bool cancelled = false;
    bool Refused() const { return cancelled || (reload && !reload->Reopened()); }
    bool Ok() const { return result.Ok() && !Refused(); }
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
