// Reading a face pack: outside input, checked whole before anything of it
// is used. The archive's directory is checked first (ZipDirectory.h), then
// every member's name and declared size, and only then are members read
// through Qt's ZIP reader, each compared with its size and checksum;
// pack.json must name the format and a version this program knows, and
// every face image must be an indexed PNG of its size with the game's
// palette whose pixels have the hash pack.json gives.
#pragma once

#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "facepack/FacePack.h"
#include "facepack/PackProblem.h"

namespace morvex::facepack {

struct PackReadResult {
    // Complete when Ok(); otherwise what could be read: once pack.json was
    // read (described), its texts, counts and faces (images without pixels
    // where their member failed).
    FacePack pack;
    bool described = false;
    // Every problem found: the first structural one ends the reading; each
    // face member is checked, so every failing image is named.
    std::vector<PackProblem> problems;
    bool Ok() const { return problems.empty(); }
};

// Reads the file at path (a path string of the file layer), at most
// kMaxPackFileBytes, whole into memory first.
PackReadResult ReadPack(const std::filesystem::path& path);
// The same for a pack's bytes (the fuzz target and tests).
PackReadResult ReadPackBytes(const uint8_t* data, size_t size);

}  // namespace morvex::facepack
