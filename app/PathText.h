// Paths are byte strings for the file layer: UTF-8 on Windows (whose file
// layer turns them into wide-character names), the local encoding elsewhere.
#pragma once

#include <QString>
#include <string>

#include "platform/OsFile.h"

namespace morvex::app {

#ifdef _WIN32
inline QString FromPathString(const std::string& path) { return QString::fromUtf8(path.data(), qsizetype(path.size())); }
inline std::string ToPathString(const QString& path) { return path.toUtf8().toStdString(); }
#else
inline QString FromPathString(const std::string& path) { return QString::fromLocal8Bit(path.data(), qsizetype(path.size())); }
inline std::string ToPathString(const QString& path) { return path.toLocal8Bit().toStdString(); }
#endif

}  // namespace morvex::app
