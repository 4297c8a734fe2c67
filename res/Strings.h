// The string resources and the fixed message texts.
#pragma once

#include <QString>

#include "res/CheckTexts.h"

namespace morvex {

// The string resource of that number, or an empty string.
QString LoadString(int id);

namespace text {
// Caption of the main window and texts of the about box.
extern const char* const kMainCaption;
extern const char* const kAboutCaption;
extern const char* const kAboutVersion;
extern const char* const kAboutOk;
// After the game files' check.
// The reopen and close question.
extern const char* const kSaveChangesQuestion;
// Opening a game directory found the journal of a save that was cut off,
// by what became of it (1 completed, 2 set aside, 3 left for later); %1 is
// the journal's path.
QString JournalText(int state);
// A save whose journal could not be written (%1: where it was to go).
extern const char* const kJournalNotWritten;
// A bitmap of the wrong kind, per size (large, small, tiny).
QString WrongBitmapText(int sizeIndex);
// The number dialogs' validation messages.
extern const char* const kEnterInteger;
extern const char* const kEnterIntegerBetween;  // %1, %2
}  // namespace text

}  // namespace morvex
