// Files dragged onto the editor's windows: the one local file a drag
// carries, and whether it is a face pack, which the main window takes
// wherever it is dropped (a view passes it on).
#pragma once

#include <QString>

class QMimeData;

namespace morvex::ui {

// The one local file the drag carries, or empty.
QString DraggedFile(const QMimeData* data);
// The file's name ends in the face pack's extension.
bool IsFacePackFile(const QString& path);

}  // namespace morvex::ui
