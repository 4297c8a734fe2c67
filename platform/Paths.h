// Paths are std::filesystem::path from the command line and the dialogs down
// to the file layer. Where a path is text (a command line's words, a line a
// program prints, a name a folder lists), it is UTF-8 on Windows and the
// name's own bytes elsewhere; these are the one place where text becomes a
// path and a path text again. (A path is never made from a std::string
// directly: on Windows that would read the text in the system's code page.)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace morvex {

// The path the text names; on Windows empty for bytes that are not UTF-8.
// (A NUL stays: the file layer refuses a path with one, which a system call
// would take for the end of a shorter path.)
std::filesystem::path PathFromText(std::string_view text);
std::string PathText(const std::filesystem::path& path);

// The text of a folder as messages show it, ending with its separator.
std::string FolderText(const std::filesystem::path& folder);

}  // namespace morvex
