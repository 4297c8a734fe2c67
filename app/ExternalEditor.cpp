#include "app/ExternalEditor.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "app/PathText.h"

namespace morvex::app {

bool OpenInExternalEditor(const std::filesystem::path& program, const QString& file) {
    if (program.empty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    // A program's path and one argument: nothing in either is read as a
    // command line, so spaces and quotes in them stay what they are.
    return QProcess::startDetached(QStringOf(program), {file});
}

}  // namespace morvex::app
