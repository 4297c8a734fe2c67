// The three remembered folders, read before the main window exists and
// written back when the application ends.
#pragma once

#include <string>

namespace morvex {

struct AppSettings {
    std::string gamePath;          // "GamePath"
    std::string recentExportPath;  // "RecentExportPath"
    std::string recentImportPath;  // "RecentImportPath"
    // The main window's place, "x,y,width,height[,max]" (app/WindowPlace.h).
    std::string windowGeometry;  // "WindowGeometry"
};

// Group "Config" of the per-user settings of the application (named after
// the executable's base name).
AppSettings ReadSettings();
void WriteSettings(const AppSettings& settings);

}  // namespace morvex
