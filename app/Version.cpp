#include "app/Version.h"

#include <QDir>
#include <QFileInfo>

#include "app/StatusReport.h"

#ifndef MORVEX_VERSION
#error "MORVEX_VERSION is set by app/CMakeLists.txt from the project's version"
#endif

namespace morvex::app {

QString ProgramVersion() { return QStringLiteral(MORVEX_VERSION); }

QString MainWindowTitle(bool gameOpen, const std::filesystem::path& gameDir) {
    // The title names the program and the game; the version is About's.
    const QString program = QStringLiteral("Morvex");
    const QString mark = QStringLiteral("[*]");
    if (!gameOpen) return program + mark;
    // The folder's own name; a root has none and is named whole.
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(ShownFolder(gameDir)));
    QString name = QFileInfo(folder).fileName();
    if (name.isEmpty()) name = QDir::toNativeSeparators(folder);
    return program + QStringLiteral(" \u2013 ") + name + mark;
}

}  // namespace morvex::app
