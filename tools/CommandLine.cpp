/*
 * Turns the process's command line into argument strings. On Windows ProgramArguments fetches the
 * whole line, converts it to UTF-8 and has SplitWindowsCommandLine split it; elsewhere it copies
 * argv. The splitter walks the line with one index, so each branch must move it past what it
 * consumed.
 */
#include "tools/CommandLine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace morvex::tool {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(const std::string& line) {
    std::vector<std::string> args;
    size_t i = 0;
    // The program's name: up to the closing quote or the first blank, no escapes.
    std::string program;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) program += line[i];
        if (i < line.size()) ++i;
    }
    for (; i < line.size() && !Blank(line[i]); ++i) program += line[i];
    args.push_back(program);

    while (true) {
        while (i < line.size() && Blank(line[i])) ++i;
        if (i >= line.size()) break;
        std::string arg;
        bool quoted = false, heldQuote = false;
        while (i < line.size() && (quoted || !Blank(line[i]))) {
            if (line[i] == '\\') {
                size_t backslashes = 0;
                while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
                // Backslashes with no quote after them are plain characters: D:\Faces keeps its
                // one.
                if (i >= line.size() || line[i] != '"') {
                    arg.append(backslashes, '\\');
                    continue;
                }
                const bool endsArgument = i + 1 >= line.size() || Blank(line[i + 1]);
                // In "D:\My Game\" the last backslash is a single one, the quote is open and the
                // line ends, so the backslash stays and the quote closes. In "a \"b\" c" the
                // second escaped quote also precedes a blank, but heldQuote is set by then, so it
                // stays a literal quote.
                if (backslashes % 2 == 1 && quoted && endsArgument && !heldQuote) {
                    arg.append(backslashes, '\\');  // "D:\My Game\"
                    quoted = false;
                    ++i;
                    continue;
                }
                // Three backslashes and a quote give one backslash and a literal quote; after two,
                // the quote is left to the test below, which opens or closes.
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    arg += '"';
                    heldQuote = true;
                    ++i;
                    continue;
                }
            }
            if (line[i] == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    heldQuote = true;
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += line[i++];
        }
        args.push_back(arg);
    }
    return args;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    const wchar_t* wide = GetCommandLineW();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string line(size_t(bytes > 0 ? bytes : 1), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide, -1, line.data(), bytes, nullptr, nullptr);
    // Cuts at the terminator, which the conversion counted in; a failed conversion leaves an empty
    // line.
    line.resize(line.find('\0'));
    std::vector<std::string> args = SplitWindowsCommandLine(line);
    // The splitter puts in a program name even for an empty line, so there is an element to erase.
    args.erase(args.begin());
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace morvex::tool
