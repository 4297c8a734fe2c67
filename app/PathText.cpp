/*
 * Converts paths to QStrings and back, by wide strings on Windows and by the local 8-bit encoding
 * elsewhere.
 */
#include "app/PathText.h"

#include <QByteArray>

#include "platform/OsFile.h"

namespace morvex::app {

#ifdef _WIN32
QString QStringOf(const std::filesystem::path& path) { return QString::fromStdWString(path.native()); }
std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdWString()); }
#else
QString QStringOf(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}
std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toLocal8Bit().toStdString()); }
#endif

// Goes through text because FolderText returns text, not a path; QStringOf then does the one
// conversion to Qt.
QString FolderQString(const std::filesystem::path& folder) { return QStringOf(PathFromText(FolderText(folder))); }

}  // namespace morvex::app
