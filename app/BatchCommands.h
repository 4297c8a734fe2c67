// The batch commands of the file menu and the list's context menu: import
// and export of the size the list shows, and the export of the current face.
#pragma once

namespace morvex {

struct EditorContext;

namespace batch {

void ImportBatch(EditorContext& context);
// The current face's image as its view shows it, not yet replaced.
void ExportCurrent(EditorContext& context);
void ExportAll(EditorContext& context);
void ExportRange(EditorContext& context);

}  // namespace batch
}  // namespace morvex
