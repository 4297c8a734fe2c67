// Paths are byte strings in the system's local encoding; Qt wants QString.
#pragma once

#include <QString>
#include <string>

namespace morvex {

inline QString FromPathString(const std::string& path) { return QString::fromLocal8Bit(path.data(), qsizetype(path.size())); }
inline std::string ToPathString(const QString& path) { return path.toLocal8Bit().toStdString(); }

}  // namespace morvex
