// Which faces differ between two sets of faces (installations or backups),
// per size and face point; faces are matched by their labels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facepack/FaceSource.h"

namespace morvex::facepack {

enum class Presence { Both, OnlyA, OnlyB };

struct FaceDifference {
    int slot = 0;  // in A, or in B for a face only B has
    int slotB = 0;  // in B (the same as slot in sets of the same counts)
    std::string label;
    Presence presence = Presence::Both;
    // The images (by size) and the face point that differ.
    FaceParts parts = 0;
};

struct UnreadableFace {
    std::string label;
    FaceSize size = FaceSize::Large;
    bool inA = true;  // else in B
};

struct DiffOptions {
    std::array<bool, kFaceSizeCount> sizes{true, true, true};
    bool points = true;
};

struct DiffReport {
    std::vector<FaceDifference> faces;  // A's faces in slot order, then those only B has
    std::vector<UnreadableFace> unreadable;  // images that could not be compared
    int pointsNotCompared = 0;  // faces of a set without its face-point file on one side
    bool Same() const { return faces.empty() && unreadable.empty(); }
};

DiffReport DiffFaces(const FaceSource& a, const FaceSource& b, const DiffOptions& options);

// "large, small, face point"
std::string DescribeParts(FaceParts parts);

}  // namespace morvex::facepack
