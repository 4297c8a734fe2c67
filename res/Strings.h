// Message texts that several parts of the editor show.
#pragma once

#include <QString>

#include "res/CheckTexts.h"

namespace morvex {

namespace text {
// Caption of the main window and texts of the about box.
extern const char* const kMainCaption;
extern const char* const kAboutCaption;
extern const char* const kAboutVersion;
extern const char* const kAboutOk;
// After the game files' check.
// The reopen and close question.
extern const char* const kSaveChangesQuestion;
// Choosing another face while the current one has edits not yet replaced.
extern const char* const kReplaceEditsQuestion;
// The word for a size in prompts and status texts ("大", "小", "微").
QString SizeWord(int sizeIndex);
// Names of the steps the edit commands make.
QString OpenStepName(int sizeIndex);
QString FlipStepName(int sizeIndex, bool leftToRight);
extern const char* const kMakeTinyStepName;
extern const char* const kOpenAllSizesStepName;
// Opening a game directory found the journal of a save that was cut off,
// by what became of it (1 completed, 2 set aside, 3 left for later); %1 is
// the journal's path.
QString JournalText(int state);
// A journal of these files made while the game directory had another path
// was set aside (%1: where it went, %2: that path, %3: the faces it touches).
extern const char* const kJournalOfMovedFolder;
// A restore set aside the journal of a save that was cut off (%1: where it went).
extern const char* const kJournalSetAsideByRestore;
// A save whose game-file writes failed keeps its journal (%1: where it is).
extern const char* const kJournalKept;
// Importing by number into a game whose base set is short: %1 + %2 the
// game's counts, %3 + %4 the complete game's.
extern const char* const kImportNumbersQuestion;
// A save whose journal could not be written (%1: where it was to go).
extern const char* const kJournalNotWritten;
// A bitmap of the wrong kind, per size (large, small, tiny).
QString WrongBitmapText(int sizeIndex);
// The number dialogs' validation messages.
extern const char* const kEnterInteger;
extern const char* const kEnterIntegerBetween;  // %1, %2
}  // namespace text

}  // namespace morvex
