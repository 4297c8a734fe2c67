// The open-file dialog's filters. A filter is shown by its visible name, such
// as "Bitmap fils (*.bmp; *.dib)", and matches the patterns in its last pair
// of parentheses, separated by blanks or semicolons; "*.*" matches every file.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

namespace morvex::tk {

QStringList FilterPatterns(const QString& visibleName);

// Sets up an open dialog for one existing file with the filters, each
// shown by its visible name and matching its own patterns, starting on the
// filter named first (or on the first filter when that is none of them).
void ConfigureOpenFileDialog(QFileDialog& dialog, const QStringList& visibleNames, const QString& first = {});

}  // namespace morvex::tk
