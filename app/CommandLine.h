// The editor's command line: `Morvex [DIR]` opens the game folder DIR (and
// keeps it as the game folder, as 指定游戏目录 does); --help and --version
// say what the program takes and which it is.
#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>

class QCommandLineParser;

namespace morvex::app {

struct StartOptions {
    // The game folder the command line names, absolute; nothing: the one
    // the settings remember.
    std::optional<std::filesystem::path> gameDir;
};

// The options and the folder argument, with the texts --help shows.
void DescribeCommandLine(QCommandLineParser& parser);

// The arguments (the program's name first) as the editor takes them;
// error, when given, receives why they cannot be taken (more than one
// folder, an unknown option).
std::optional<StartOptions> ParseCommandLine(const QStringList& arguments, QString* error = nullptr);

// A folder as typed, as a path: absolute (against the working folder), with
// native separators. On Windows a quote at its end is the backslash a
// quoted folder ended with.
std::filesystem::path FolderArgument(const QString& typed);

}  // namespace morvex::app
