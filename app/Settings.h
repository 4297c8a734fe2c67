// The remembered folders, the window's place and the language, read before
// the main window exists and written back when the application ends.
#pragma once

#include <memory>
#include <string>

class QSettings;

namespace morvex {

struct AppSettings {
    std::string gamePath;          // "GamePath"
    std::string recentExportPath;  // "RecentExportPath"
    std::string recentImportPath;  // "RecentImportPath"
    // The main window's place, "x,y,width,height[,max]" (app/WindowPlace.h).
    std::string windowGeometry;  // "WindowGeometry"
    // The language chosen in the menu, "zh_CN" or "en" (app/Language.h);
    // empty: the system's language.
    std::string language = {};  // "Language"
};

// Group "Config" of the per-user settings of the application.
AppSettings ReadSettings();
void WriteSettings(const AppSettings& settings);

// The per-user store the settings live in: on Windows the registry key
// HKEY_CURRENT_USER\Software\<the executable's base name>; elsewhere
// Morvex.conf in the user's configuration folder, whatever the executable is
// called (the Debian package installs it as "morvex").
std::unique_ptr<QSettings> OpenSettingsStore();

}  // namespace morvex
