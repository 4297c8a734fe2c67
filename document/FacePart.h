// One part of a face that a step sets from outside the editor (a face
// pack): the image of a size, or the face point.
#pragma once

#include <cstdint>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {

struct FacePart {
    int slot = 0;
    bool point = false;  // the face point, else the image of size
    FaceSize size = FaceSize::Large;
    std::vector<uint8_t> pixels;  // the image, FacePixelBytes(size) bytes
    FacePoint facePoint{};

    // DirtyBit(size), or FACE_DIRTY_POINT.
    uint8_t Bit() const { return point ? FACE_DIRTY_POINT : DirtyBit(size); }
};

}  // namespace morvex
