// Reading a face pack: outside input, checked whole before anything of it
// is used. The archive's directory is checked first (ZipDirectory.h), then
// every member's name and declared size, and only then are members taken
// out (ZipMembers.h), each within its declared size and compared with its
// checksum; pack.json must name the format and a version this program
// knows, every face image must be an indexed PNG of its size with the game's
// palette whose pixels have the hash pack.json gives, and preview.png an
// indexed PNG of the sheet of the pack's faces of the hash it gives.
#pragma once

#include <atomic>
#include <filesystem>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "facepack/FacePack.h"
#include "facepack/PackProblem.h"

namespace morvex::facepack {

// Following and stopping a reading from another thread (the editor reads a
// pack off its window's thread).
struct PackReadControl {
    // Called from the reading's threads, any of them, as the members are
    // checked: how many of the images and the preview so far, and in all.
    std::function<void(int done, int total)> progressed;
    // Set from anywhere: the reading stops at the next member.
    const std::atomic<bool>* stop = nullptr;
};

struct PackReadResult {
    // Complete when Ok(); otherwise what could be read: once pack.json was
    // read (described), its texts, counts and faces (images without pixels
    // where their member failed).
    FacePack pack;
    bool described = false;
    // Every problem found: the first structural one ends the reading, and
    // so does the first damaged member; each face member before it is
    // checked, so every failing image is named. Memory running short is a
    // problem too (OutOfMemory), never a crash.
    std::vector<PackProblem> problems;
    // The reading was stopped (PackReadControl::stop) before it checked
    // every member: nothing of the pack may be used.
    bool stopped = false;
    bool Ok() const { return problems.empty() && !stopped; }
};

// Reads the file at path, at most
// kMaxPackFileBytes, whole into memory first.
PackReadResult ReadPack(const std::filesystem::path& path, const PackReadControl& control = {});
// The same for a pack's bytes (the fuzz target and tests).
PackReadResult ReadPackBytes(const uint8_t* data, size_t size, const PackReadControl& control = {});

}  // namespace morvex::facepack
