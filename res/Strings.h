// Message texts that several parts of the editor show, in the language in
// use (their Chinese sources are marked for Qt Linguist in Strings.cpp).
#pragma once

#include <QString>

#include "res/CheckTexts.h"

namespace morvex {

namespace text {
// The reopen and close question.
QString SaveChangesQuestion();
// Choosing another face while the current one has edits not yet replaced.
QString ReplaceEditsQuestion();

// Names of the steps the edit commands make, as the history keeps them: in
// the sources' language, so the menus can show each in whatever language is
// in use when they show it (ShownStepName).
inline constexpr const char* kStepContext = "Step";
QString OpenStepName(int sizeIndex);
QString FlipStepName(int sizeIndex, bool leftToRight);
QString MakeTinyStepName();
QString OpenAllSizesStepName();
// A step's name as the history keeps it, in the language in use.
QString ShownStepName(const QString& kept);

// Opening a game directory found the journal of a save that was cut off,
// by what became of it (1 completed, 2 set aside, 3 left for later); %1 is
// the journal's path.
QString JournalText(int state);
// A journal of these files made while the game directory had another path
// (%2) was completed (%1: the journal, removed).
QString JournalOfMovedFolderCompleted();
// Such a journal cannot be applied now (%1: where it is kept, %2: that
// path, %3: the faces the save may have left half written).
QString JournalOfMovedFolder();
// A journal set aside because the files hold other bytes than those it was
// written against (%1: where it went, %2: the faces that hold them).
QString JournalOfOtherFiles();
// Appended to a journal's message: faces the save may have left half
// written (%1), as the journal was not applied.
QString JournalHalfWrittenFaces();
// A restore set aside the journal of a save that was cut off (%1: where it went).
QString JournalSetAsideByRestore();
// A save whose game-file writes failed keeps its journal (%1: where it is).
QString JournalKept();
// Importing by number into a game whose base set is short: %1 + %2 the
// game's counts, %3 + %4 the complete game's.
QString ImportNumbersQuestion();
// A save whose journal could not be written (%1: where it was to go).
QString JournalNotWritten();
// A bitmap of the wrong kind, per size (large, small, tiny).
QString WrongBitmapText(int sizeIndex);
// The number dialogs' message for a text that holds no number: the
// framework's own English text, the same in every language.
extern const char* const kEnterInteger;
}  // namespace text

}  // namespace morvex
