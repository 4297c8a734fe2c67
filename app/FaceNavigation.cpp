#include "app/FaceNavigation.h"

#include "app/EditorContext.h"
#include "res/Strings.h"
#include "ui/FaceListView.h"

namespace morvex::app {

using tk::MessageButtons;
using tk::MessageIcon;
using tk::MessageResult;

bool ConfirmLeaveFace(EditorContext& c) {
    if (!c.document.HasUnreplacedEdits()) return true;
    const MessageResult answer =
        c.Ask(text::ReplaceEditsQuestion(), MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel) return false;
    if (answer == MessageResult::Yes)
        c.document.Replace();
    else
        c.document.DropEdits();  // a step too: Ctrl+Z brings the edits back
    return true;
}

void GoToFace(EditorContext& c, int target) {
    if (target != c.document.CurrentSlot()) {
        if (!ConfirmLeaveFace(c)) return;
        c.document.ShowFace(target);
    }
    c.list.SelectWithoutNotice(target);
}

void FaceChosenInList(EditorContext& c, int item) {
    const int current = c.document.CurrentSlot();
    // Choosing the face already shown keeps its edits.
    if (item == current) return;
    if (!ConfirmLeaveFace(c)) {
        // Cancel: the list goes back to the face with the edits.
        if (current >= 0) c.list.SelectWithoutNotice(current);
        return;
    }
    c.document.ShowFace(item);
}

bool ConfirmStep(EditorContext& c, int slot) {
    // A step on another face shows that face, which must not drop edits here.
    if (slot < 0 || slot == c.document.CurrentSlot() || !c.document.HasUnreplacedEdits()) return true;
    ConfirmLeaveFace(c);
    return false;
}

}  // namespace morvex::app
