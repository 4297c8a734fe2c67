// A face pack in memory: what it says about itself, and per face the images
// and the face point it brings with what each was made against.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex::facepack {

using Sha256 = std::array<uint8_t, 32>;

// SHA-256 of an image's bytes (palette indices, top row first).
Sha256 HashImage(const uint8_t* pixels, size_t len);
std::string ToHex(const Sha256& hash);
// Exactly 64 hexadecimal digits (either case), else nothing.
std::optional<Sha256> FromHex(const std::string& text);

struct PackImage {
    FaceSize size = FaceSize::Large;
    Sha256 base{};                // the image the pack was made against
    Sha256 own{};                 // the image it brings: HashImage(pixels)
    std::vector<uint8_t> pixels;  // the image it brings, FacePixelBytes(size) bytes
};

struct PackPoint {
    FacePoint base{};  // the face point the pack was made against
    FacePoint own{};   // the one it brings
};

struct PackFace {
    int number = 0;       // the face's number (slot) in the set the pack was made from
    std::string label;    // "[012]", "[800]"
    std::vector<PackImage> images;  // in size order, each size at most once
    std::optional<PackPoint> point;

    const PackImage* Image(FaceSize size) const;
};

struct FacePack {
    std::string title;
    std::string author;
    std::string note;
    std::string created;  // ISO 8601, UTC
    // The face counts of the set it was made from.
    int baseCount = kBaseFaceCount;
    int expansionCount = kExpansionFaceCount;
    std::vector<PackFace> faces;      // ascending numbers, each once
    std::vector<uint8_t> previewPng;  // preview.png as it is in the pack
    Sha256 previewHash{};             // SHA-256 of previewPng's bytes

    const PackFace* Face(int number) const;
    int ImageCount() const;
    int PointCount() const;
};

}  // namespace morvex::facepack
