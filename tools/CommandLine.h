// The tool's arguments as the user typed them. On Windows a program gets
// one line and splits it itself; the C runtime's rules read a backslash
// before a quote as an escaped quote, so a quoted folder ending in one
// (check "D:\My Game\", as completion and habit write it) became
// `D:\My Game"` together with the rest of the line. The tool splits the
// line itself, by the runtime's rules but for that case.
#pragma once

#include <string>
#include <vector>

namespace morvex::tool {

// The arguments after the program's name: on Windows from the command line
// itself (UTF-8), elsewhere argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A Windows command line (UTF-8) split into its arguments, the program's
// name first, by the C runtime's rules (whitespace outside quotes parts
// them; 2n backslashes and a quote give n backslashes and open or close a
// quote, 2n + 1 give n and a quote; "" within quotes gives a quote), except
// that within quotes an argument that holds no quote yet and ends at a
// quote after backslashes (whitespace or the end of the line following) is
// a folder ending in a backslash: the backslashes stay and the quote closes.
std::vector<std::string> SplitWindowsCommandLine(const std::string& line);

}  // namespace morvex::tool
