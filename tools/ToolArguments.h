// The command line of morvex-tool, parsed and checked for form only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex::tool {

inline constexpr int kExitOk = 0;      // done
inline constexpr int kExitFailed = 1;  // something could not be done (and is named)
inline constexpr int kExitUsage = 2;   // a bad command line: nothing was changed

struct Arguments {
    bool help = false;
    std::string command;
    std::vector<std::string> operands;
    // Every option given, by name without "--", with its value ("" for a
    // switch); the typed fields below are filled from it.
    std::map<std::string, std::string> options;
    std::optional<FaceSize> size;
    std::optional<int> from;
    std::optional<int> to;
    // Pictures: import --fit [--dither none|diffuse] [--strength P], export
    // --format bmp|png, sheet --columns N.
    bool fit = false;
    std::optional<std::string> dither;
    std::optional<int> strength;  // percent
    std::optional<std::string> format;
    std::optional<int> columns;
    // Face packs: diff --sheet, pack --base --faces --title --author --note,
    // apply --dry-run --force.
    std::optional<std::string> sheet;
    std::optional<std::string> base;
    std::optional<std::string> faces;  // the list as given ("12,40-45,[800]"), resolved on the game's faces
    std::string title;
    std::string author;
    std::string note;
    bool dryRun = false;
    bool force = false;
};

// False with a one-line message in *error when the command line is malformed.
bool ParseArguments(const std::vector<std::string>& args, Arguments* out, std::string* error);

// "large", "small" or "tiny" (any case).
std::optional<FaceSize> ParseSize(const std::string& text);

// A path or argument as a message shows it: control characters (a newline
// inside a folder name) written as escapes, so every message stays one line.
std::string Shown(const std::string& text);

// The help text; the pictures a fitting import takes are those this build reads.
std::string UsageText();

}  // namespace morvex::tool
