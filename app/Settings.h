// The remembered folders, the window's place, the language and the fitting
// dialog's choices, read before the main window exists, written as they
// change (so a session cut off by a crash or a kill keeps them) and once
// more, whole, when the application ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "picture/FitGeometry.h"

class QSettings;

namespace morvex::app {

struct AppSettings {
    std::filesystem::path gamePath;          // "GamePath"
    std::filesystem::path recentExportPath;  // "RecentExportPath"
    std::filesystem::path recentImportPath;  // "RecentImportPath"
    // The main window's place, "x,y,width,height[,max]" (app/WindowPlace.h).
    std::string windowGeometry;  // "WindowGeometry"
    // The language chosen in the menu, "zh_CN" or "en" (app/Language.h);
    // empty: the system's language.
    std::string language = {};  // "Language"
    // The fitting dialog's fit, colours, strength and background, for the
    // next picture ("FitMode", "FitColours", "FitDitherStrength",
    // "FitBackground"; app/FitSettings.h). Its frame is not kept.
    FitOptions fitChoices = {};
    // The open dialog's filter chosen last (app/OpenPicture.h); empty: every picture.
    std::string openFilter = {};  // "OpenFilter"

    // What the window showed when it was left (app/ViewState.h), each in
    // the words its setting keeps; empty: as a first start shows it.
    std::string zoom = {};               // "Zoom": "1", "2", "3" or "fit"
    std::string thumbnailSize = {};      // "ThumbnailSize": "large", "small" or "tiny"
    std::string showMask = {};           // "ShowMask": "true" or "false"
    std::string currentFace = {};        // "CurrentFace": the face's number, 0-835
    std::filesystem::path currentFaceGamePath = {};  // "CurrentFaceGamePath": the game folder it was in
    // The batch export's kind of file: "bmp" or "png" (empty: bmp).
    std::string exportFormat = {};       // "ExportFormat"
    // The folder the last face pack was saved in, where the pack dialogs start.
    std::filesystem::path recentPackPath = {};  // "RecentPackPath"
    // The program that edits a face outside Morvex, taken as a program's
    // path (never a command line); empty: the system's program for PNG files.
    std::filesystem::path externalEditor = {};  // "ExternalEditor"
    // The base a face pack was last made against, and the game folder it
    // was made in: offered again for that game.
    std::filesystem::path packBase = {};          // "PackBase"
    std::filesystem::path packBaseGamePath = {};  // "PackBaseGamePath"
};

// Group "Config" of the per-user settings of the application.
AppSettings ReadSettings();
void WriteSettings(const AppSettings& settings);
// Writes (and syncs) only the settings whose values differ from before, what
// the store held: another program's changes to the others stay. False when
// nothing differed and nothing was written.
bool WriteChangedSettings(const AppSettings& now, const AppSettings& before);

// The per-user store the settings live in: on Windows the registry key
// HKEY_CURRENT_USER\Software\<the executable's base name>; elsewhere
// Morvex.conf in the user's configuration folder, whatever the executable is
// called (the Debian package installs it as "morvex").
std::unique_ptr<QSettings> OpenSettingsStore();

}  // namespace morvex::app
