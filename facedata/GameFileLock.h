// Taking a game directory's eight files for working: the directory's lock.
// The one rule for it, so that two programs started at the same moment
// never both find the files held: the files are taken in their fixed
// order, and at the first one another holder has, every file taken is let
// go again and, after a short wait, taken anew; only after a few such
// tries are the files that can be had kept (a file another program holds
// for good, such as the expansion's, leaves the others usable).
#pragma once

#include <array>
#include <filesystem>

#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex {

struct GameFileLock {
    std::array<OpenFailure, kFaceFileCount> failures{};  // None where the file is open
    // For a file refused as held because it is another of the game files
    // under a second name (a link between them): that game file; else -1.
    std::array<int, kFaceFileCount> sameAs{};
};

// Opens the files of gameDir (their names in any letter case) into files.
GameFileLock TakeGameFiles(const std::filesystem::path& gameDir, std::array<OsFile, kFaceFileCount>& files);

}  // namespace morvex
