// The editor's paths are std::filesystem::path (platform/Paths.h); Qt's are
// QStrings. This is where the two meet: on Windows a path's wide name is
// the QString's UTF-16 as it is, elsewhere the name's bytes are the
// system's local encoding of file names.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

#include "platform/Paths.h"

namespace morvex::app {

QString QStringOf(const std::filesystem::path& path);
std::filesystem::path PathOf(const QString& text);
// A name a folder lists, or a path a file holds, as text (platform/Paths.h), for the window.
inline QString NameQString(const std::string& name) { return QStringOf(PathFromText(name)); }
// A folder as text ending with its separator, as messages show folders.
QString FolderQString(const std::filesystem::path& folder);

}  // namespace morvex::app
