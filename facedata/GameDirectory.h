// Opening a game directory: the one sequence the editor and morvex-tool
// both use.
#pragma once

#include <filesystem>
#include <vector>

#include "facedata/FaceStore.h"
#include "facedata/SaveJournal.h"

namespace morvex {

struct OpenReport {
    std::filesystem::path gameDir;
    // What became of the journal of a save that was cut off or failed here
    // (state None when there was none, or while another program holds the
    // files: its journal is not looked at then).
    JournalOutcome journal;
    // The file check: the counts are in the store; when !check.baseOpened
    // the store holds no file.
    CheckResult check;
    // The base archives could be opened: the store holds the files and the
    // faces are there.
    bool opened = false;
    int baseFaces = 0;
    int expansionFaces = 0;
};

// Opens gameDir into store, in this order:
//   1. the store lets go of any files and drops every change (the caller
//      asked about unsaved changes before);
//   2. the eight files are taken for working: the directory's lock, so no
//      other Morvex program reads or writes its journal meanwhile;
//   3. an interrupted save is completed from its journal through them;
//   4. the files are checked (counts, sizes, headers);
//   5. the face points are read, or, when the base archives could not be
//      opened, every file is let go again.
// Afterwards the store holds the files until the next opening or CloseFiles.
OpenReport OpenGameDirectory(FaceStore& store, const std::filesystem::path& gameDir);

// Why the files now at the paths were not taken.
enum class ReopenRefusal {
    None,
    // The base archives now there cannot be opened (missing, held, unreadable): open.check says which.
    BaseUnavailable,
    // Faces with pending changes would be elsewhere or gone in the files
    // now there (they hold another number of faces): movedFaces names them.
    FacesMoved,
};

struct ReopenReport {
    GameFilesChange files;  // what had changed at the paths
    // The store holds the files now at the paths (else it holds the ones it held).
    bool reopened = false;
    ReopenRefusal refusal = ReopenRefusal::None;
    std::vector<int> movedFaces;
    // The journal, the check and the counts of the files now there.
    OpenReport open;
    // A save of this session had left its journal (a failed write); it was
    // set aside unapplied, as its changes are still pending.
    bool keptJournalSetAside = false;
    // The faces the files hold otherwise than the store knew them.
    std::vector<OutsideChange> outside;
    bool countsChanged = false;
};

// Reads the game directory again after another program changed its files,
// keeping every pending change (and what alsoKept names: edits held outside
// the store), in this order:
//   1. each file now at a path that is not the one held is opened for
//      working beside it (the lock stays on the files held meanwhile);
//   2. they are checked; base archives that cannot be opened, or counts
//      that would move a face with pending changes, refuse the files now
//      there, and the store keeps what it held;
//   3. they take the held files' places;
//   4. a journal this store's failed save left is set aside (its changes are
//      still pending), else an interrupted save is completed as on opening;
//   5. the files are checked (counts, sizes, headers);
//   6. the face points are read but for pending ones, and every part the
//      store knew is compared with the files.
ReopenReport ReopenGameDirectory(FaceStore& store, const std::vector<OutsideChange>& alsoKept = {});

// True when the path's file name is one of the eight game files' in any
// letter case (with the dots and spaces Windows drops from a name's end):
// no output file is ever written under such a name.
bool IsGameFileName(const std::filesystem::path& path);

// True when the folder holds any of the eight game files (any letter case):
// a game's folder, even one that cannot be opened, and not an empty one.
bool HoldsAnyGameFile(const std::filesystem::path& folder);

}  // namespace morvex
