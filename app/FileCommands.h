// The file menu's commands: the game directory, reading the files again,
// saving, and leaving; and the steps the other commands share with them
// (opening a game with its messages, saving with its report, the question
// about unsaved work).
#pragma once

#include <QString>
#include <filesystem>
#include <string>

#include "document/DocumentReports.h"

namespace morvex::app {

struct EditorContext;

namespace file {

// Asks for the game folder, then offers to read it at once.
void SetGameDir(EditorContext& context);
void ReloadFiles(EditorContext& context);
// Replaces edits not yet replaced, then saves (as closing's Yes does).
void SaveFiles(EditorContext& context);
// Closes the window, which asks about unsaved work first.
void Exit(EditorContext& context);

// Opens the game directory and says what was found: a save completed or set
// aside, the file check's message, the faces read (the status line).
void OpenGame(EditorContext& context, const std::filesystem::path& gameDir);
// The window's first opening, of the game folder the settings name: as
// OpenGame, except that the working folder (no folder named) without any
// of the game's files is a first start, not an error; the window then shows
// its empty list's hint and no message.
void OpenGameAtStart(EditorContext& context);
void TellOpened(EditorContext& context, const OpenReport& report);
// Says what reading the game again after another program changed it found:
// a journal completed, a file of the wrong size, the status line.
void TellReloaded(EditorContext& context, const ReloadReport& reload);
// Saves and shows what could not be written; true when all was written.
// Faces another program changed too are asked about first.
bool SaveAndReport(EditorContext& context);
// Asks whether to save pending work first; Yes replaces edits not yet
// replaced and saves. False when the user cancelled or the save failed.
bool ConfirmSavePending(EditorContext& context);

// What the empty face list says to do: choose the game folder, or make a
// demo game with morvex-tool.
QString EmptyListText();

}  // namespace file
}  // namespace morvex::app
