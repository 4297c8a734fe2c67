// The file dialogs' set-up: Qt's own dialogs (never the platform's, so they
// look the same and speak the editor's language everywhere), with a title.
// The open-file dialog's filters: a filter is shown by its visible name,
// such as "Bitmap fils (*.bmp; *.dib)", and matches the patterns in its last
// pair of parentheses, separated by blanks or semicolons; "*.*" matches
// every file.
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

// Every column of the dialog's detail view wide enough for its heading and
// contents, the names taking the rest; the side bar wide enough for its
// places. Done by the set-ups here and by the folder browser.
void ShowWholeColumns(QFileDialog& dialog);

// Sets up a save dialog for one new or replaced file, titled title, with one
// filter, starting on suggested (a folder and a file name) and giving a name
// typed without an extension suffix; it asks before replacing a file.
void ConfigureSaveFileDialog(QFileDialog& dialog, const QString& title, const QString& filter,
                             const QString& suggested, const QString& suffix);

}  // namespace morvex::tk
