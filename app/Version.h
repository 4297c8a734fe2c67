// The program's version, as the build names it (the project's version in
// CMakeLists.txt), and the main window's title.
#pragma once

#include <QString>
#include <filesystem>

namespace morvex::app {

// "1.0".
QString ProgramVersion();
// The main window's title: "Morvex – demo-game[*]" with the game folder's
// own name while a game is open, else "Morvex[*]"; "[*]" is where the window
// shows its mark of unsaved work.
QString MainWindowTitle(bool gameOpen, const std::filesystem::path& gameDir);

}  // namespace morvex::app
