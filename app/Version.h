// The program's version, as the build names it (the project's version in
// CMakeLists.txt), and the main window's title made from it.
#pragma once

#include <QString>
#include <filesystem>

namespace morvex::app {

// "1.0".
QString ProgramVersion();
// "Morvex 1.0": the title of a window with no game open, and what About says.
QString ProgramNameAndVersion();
// The main window's title: "Morvex 1.0 – demo-game[*]" with the game folder's
// own name while a game is open, else "Morvex 1.0[*]"; "[*]" is where the
// window shows its mark of unsaved work.
QString MainWindowTitle(bool gameOpen, const std::filesystem::path& gameDir);

}  // namespace morvex::app
