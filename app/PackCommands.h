// The face pack commands of the file menu: export the faces that differ from
// a base, or those selected in the list, as a face pack; import a pack
// (chosen, or dropped on the window) through the dialog that shows its faces,
// applying the faces checked there as one undoable step.
#pragma once

#include <QString>

namespace morvex::app {

struct EditorContext;

namespace pack {

void ExportPack(EditorContext& context);
// Asks for the pack file, then imports it.
void ImportPack(EditorContext& context);
// The pack at path: read and checked whole, refused with its reason, or shown
// in the import dialog; nothing changes before Apply there.
void ImportPackFile(EditorContext& context, const QString& path);

}  // namespace pack
}  // namespace morvex::app
