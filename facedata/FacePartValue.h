// One part of one face with the value a step gives it: the image of a size
// or the face point. A face pack's faces and a batch import's files become
// these, and the document sets any number of them as one step.
#pragma once

#include <cstdint>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {

struct FacePartValue {
    int slot = 0;
    FacePart part = FacePart::LargeImage;
    std::vector<uint8_t> pixels;  // an image part: FacePixelBytes(Size()) bytes
    FacePoint facePoint{};        // the face point part

    FaceSize Size() const { return PartSize(part); }
    FaceParts Bit() const { return PartBit(part); }
};

}  // namespace morvex
