/*
 * Picks a file out of a drag only when it carries exactly one URL and that is local, and tells
 * face packs by the extension alone, without opening the file.
 */
#include "ui/DroppedFile.h"

#include <QMimeData>
#include <QUrl>

#include "facepack/PackFormat.h"

namespace morvex::ui {

QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile()) return {};
    return data->urls().front().toLocalFile();
}

bool IsFacePackFile(const QString& path) { return facepack::HasPackExtension(path.toStdString()); }

}  // namespace morvex::ui
