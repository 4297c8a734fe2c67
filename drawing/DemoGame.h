// A complete synthetic game directory for trying Morvex without the game.
#pragma once

#include <filesystem>
#include <string>

namespace morvex {

// Writes the eight face files into dir (created when missing), each at the
// size the game expects and with headers equal to the sizes. Every face is
// its own picture, drawn alike in the three sizes, with its label number in
// the large image; face points differ from face to face.
// Refuses a folder that already holds any of the eight files, so a real
// game is never overwritten. False with a message in *error on failure.
bool WriteDemoGame(const std::filesystem::path& dir, std::string* error);

}  // namespace morvex
