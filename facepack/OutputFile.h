// The one way files made from the faces (a pack, a contact sheet) are
// written: never under a game file's name, and through a new file of a
// random name in the same folder that is renamed over the name only once
// it is whole, so a failed write leaves nothing half-written under it and
// an existing link of that name is replaced, never written through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace morvex::facepack {


// Writes len bytes as the file at path, replacing one there; false with a
// line in English in *error.
bool WriteOutputFile(const std::filesystem::path& path, const uint8_t* data, size_t len, std::string* error);

}  // namespace morvex::facepack
