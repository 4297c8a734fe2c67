// Opening a file in the image editor the user chose (the setting
// ExternalEditor), or in the system's program for its kind when none is
// set. The program is started directly, never through a shell, with the
// file's path as its one argument.
#pragma once

#include <QString>
#include <filesystem>

namespace morvex::app {

// False when the program could not be started (or the system has none).
bool OpenInExternalEditor(const std::filesystem::path& program, const QString& file);

}  // namespace morvex::app
