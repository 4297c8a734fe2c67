// The one way files made from the faces (a pack, a contact sheet) are
// written, as every output file of Morvex: never under a game file's name,
// and never through a link. A plain file of its own under the name is
// replaced; a symbolic link, a file with other names (a hard link), a game
// file this program holds or a file another program holds is left alone.
// A file that could not be written in full is removed, so that it never
// passes for a whole one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace morvex::facepack {

// Writes len bytes as the file at path, replacing a plain file of its own
// there; false with a line in English in *error.
bool WriteOutputFile(const std::filesystem::path& path, const uint8_t* data, size_t len, std::string* error);

}  // namespace morvex::facepack
