/*
 * Forwards the commands' common requests to the list, the status line and message boxes owned by
 * the window.
 */
#include "app/EditorContext.h"

#include "toolkit/StatusLine.h"

#include "ui/FaceListView.h"

namespace morvex::app {

// The list must already have its model, since the pointer is dereferenced unchecked.
ui::FaceListModel& EditorContext::Faces() const { return *list.Model(); }
FaceSize EditorContext::DisplayMode() const { return Faces().DisplayMode(); }
int EditorContext::FaceCount() const { return list.ItemCount(); }

void EditorContext::ShowStatus(const QString& text) const {
    // Counts repeated texts too, so comparing the count before and after a step suffices.
    ++statusTexts;
    statusLine.Show(text);
}

tk::MessageResult EditorContext::Ask(const QString& text, tk::MessageIcon icon, tk::MessageButtons buttons) const {
    return tk::ShowMessage(&window, text, icon, buttons);
}

void EditorContext::Tell(const QString& text, tk::MessageIcon icon) const { tk::ShowMessage(&window, text, icon); }

}  // namespace morvex::app
