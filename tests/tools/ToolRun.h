// Runs morvex-tool as a program, as its users run it (on Windows through
// cmd.exe), collecting its exit code and what it printed.
#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestGameDir.h"

namespace morvex::test {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// One argument as the C runtime splits the command line again: in double
// quotes, with the backslashes before a quote (or the end) doubled.
inline std::string Quoted(const std::string& arg) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}
#else
inline std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
#endif

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs morvex-tool with the arguments as written on the command line (the
// shell's or cmd.exe's words, quoted as the caller quotes them), collecting
// its exit code and output; unprivileged runs it as a user whom file modes
// bind (root is not), and prefix (POSIX shell words: a limit, say) comes
// before the tool's path.
inline Outcome RunToolLine(const std::string& arguments, bool unprivileged = false, const std::string& prefix = {}) {
    static TempDir capture;
    std::string command = Quoted(std::filesystem::path(MORVEX_TOOL_PATH).make_preferred().string());
#ifndef _WIN32
    if (unprivileged && ::geteuid() == 0) command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
#else
    (void)unprivileged;
#endif
    command = prefix + command + arguments;
    command += " >" + Quoted((capture.Path() / "out").string()) + " 2>" + Quoted((capture.Path() / "err").string());
    // A run that never started leaves no output of an earlier one behind.
    std::filesystem::remove(capture.Path() / "out");
    std::filesystem::remove(capture.Path() / "err");
    Outcome outcome;
#ifdef _WIN32
    // cmd.exe takes away the outermost pair of quotes. std::system gives -1
    // when the command processor itself could not be started, and cmd.exe
    // exits 9009 ("Can't recognize ... as an internal or external command")
    // when it could not start the tool (both Wine on a busy machine, now and
    // then): those are tried again, the tool's own exit codes (0, 1, 2) are
    // not.
    constexpr int kNotStarted = -1, kCommandNotFound = 9009, kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The command line is UTF-8 (names in any script): it goes to
        // cmd.exe as UTF-16, as the system's code page would lose them.
        const std::string line = "\"" + command + "\"";
        outcome.exitCode = _wsystem(std::filesystem::path(std::u8string(line.begin(), line.end())).c_str());
        if (outcome.exitCode != kNotStarted && outcome.exitCode != kCommandNotFound) break;
        // What cmd.exe said is not the tool's (the last try's stays, to be seen).
        if (attempt + 1 < kAttempts) std::filesystem::remove(capture.Path() / "err");
    }
#else
    const int status = std::system(command.c_str());
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
#endif
    outcome.out = ReadText(capture.Path() / "out");
    outcome.err = ReadText(capture.Path() / "err");
    return outcome;
}

// Runs morvex-tool with each argument quoted so that it arrives as it is.
inline Outcome RunTool(const std::vector<std::string>& args, bool unprivileged = false, const std::string& prefix = {}) {
    std::string arguments;
    for (const std::string& arg : args) arguments += " " + Quoted(arg);
    return RunToolLine(arguments, unprivileged, prefix);
}

}  // namespace morvex::test
