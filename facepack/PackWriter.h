// Making a face pack: the model from the faces chosen (their images in the
// source, the hashes of the base's), then the archive.
#pragma once

#include <filesystem>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facepack/FaceDiff.h"
#include "facepack/FacePack.h"
#include "facepack/FaceSource.h"

namespace morvex::facepack {

struct PackTexts {
    std::string title;
    std::string author;
    std::string note;
};

// One face the pack is to carry: which of its images, and its face point.
struct PackChoice {
    int slot = 0;  // in the source
    std::array<bool, kFaceSizeCount> sizes{};
    bool point = false;
};

// Every image and face point of source that differs from base (the faces
// only one side has are left out: a pack face needs a base).
std::vector<PackChoice> ChangedFaces(const DiffReport& diff);
// The whole of each face: all three images, and the face point when it differs.
std::vector<PackChoice> WholeFaces(const std::vector<int>& faces, const FaceSource& source, const FaceSource& base);

struct PackBuildReport {
    FacePack pack;
    // Faces left out, by label: the base has no such face, or an image or
    // face point could not be read on one side.
    std::vector<std::string> notInBase;
    std::vector<std::string> unreadable;
    // Face points left out (the rest of the face packed): outside the large
    // image's reach (IsFacePointInReach), which no pack may bring.
    std::vector<std::string> pointOutOfReach;
};

// The pack of the chosen faces: per image the source's pixels with their
// hash and the hash of the base's image, per face point both points, and
// the preview of its faces as the source shows them. created is the time
// it records (ISO 8601, UTC).
PackBuildReport BuildPack(const FaceSource& source, const FaceSource& base, const std::vector<PackChoice>& choices,
                          const PackTexts& texts, const std::string& created);

// Now, in UTC, as ISO 8601.
std::string CreationTimeNow();

// The archive's bytes: pack.json, preview.png and the face PNGs, stored
// (PNG data does not compress further; stored members are read back
// without inflating). False when an image cannot be encoded.
bool EncodePack(const FacePack& pack, std::vector<uint8_t>* archive);

// EncodePack written through WriteOutputFile; false with a line in *error.
bool WritePack(const std::filesystem::path& path, const FacePack& pack, std::string* error);

}  // namespace morvex::facepack
