// Opening a game directory: the one sequence the editor and morvex-tool
// both use.
#pragma once

#include <string>

#include "facedata/FaceStore.h"
#include "facedata/SaveJournal.h"

namespace morvex {

struct OpenReport {
    std::string gameDir;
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
OpenReport OpenGameDirectory(FaceStore& store, const std::string& gameDir);

// True when the path's file name is one of the eight game files' in any
// letter case (with the dots and spaces Windows drops from a name's end):
// no output file is ever written under such a name.
bool IsGameFileName(const std::string& path);

// True when the folder holds any of the eight game files (any letter case):
// a game's folder, even one that cannot be opened, and not an empty one.
bool HoldsAnyGameFile(const std::string& folder);

}  // namespace morvex
