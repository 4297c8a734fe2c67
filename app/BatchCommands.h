// The batch commands of the file menu and the list's context menu: import
// and export of the size the list shows (all faces, a range or the faces
// selected in the list), and the export of the current face.
#pragma once

#include "picture/FaceExport.h"

namespace morvex::app {

struct EditorContext;

namespace batch {

void ImportBatch(EditorContext& context);
// The current face's image as its view shows it, not yet replaced.
void ExportCurrent(EditorContext& context);
void ExportAll(EditorContext& context);
void ExportRange(EditorContext& context);
// The faces selected in the list, in the size it shows.
void ExportSelected(EditorContext& context);

// The kind of file the exports write (the setting "ExportFormat"), and the
// menu's choice of it.
picture::ExportFormat ExportFormatInUse(const EditorContext& context);
struct ExportFormatChoice {
    picture::ExportFormat format;
    void operator()(EditorContext& context) const;
};

}  // namespace batch
}  // namespace morvex::app
