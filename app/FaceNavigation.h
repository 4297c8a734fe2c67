// Choosing the current face: from the list, by the browse commands and by
// undo and redo of a step on another face. A face with edits not yet
// replaced is never left without asking.
#pragma once

namespace morvex::app {

struct EditorContext;

// Before another face becomes current: asks what to do with edits not yet
// replaced. Yes replaces them, No drops them (both steps, so Ctrl+Z brings
// them back); false is Cancel.
bool ConfirmLeaveFace(EditorContext& context);
// Makes target the current face, asking first, and selects it in the list.
void GoToFace(EditorContext& context, int target);
// The user picked a face in the list; Cancel puts the list back on the current face.
void FaceChosenInList(EditorContext& context, int item);
// An undo or redo about to show another face: false when the question about
// the current face's edits made a step of its own (the next undo is that one).
bool ConfirmStep(EditorContext& context, int slot);

}  // namespace morvex::app
