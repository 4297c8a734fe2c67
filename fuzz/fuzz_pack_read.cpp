// The face pack reader on any bytes: refuses or reads a pack whose every
// image has its face's size and the hash pack.json gives it, never reading
// or allocating beyond the bounds of a pack.
#include <cstdint>
#include <cstddef>

#include "facepack/PackReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvex;
    using namespace morvex::facepack;
    const PackReadResult read = ReadPackBytes(data, size);
    if (!read.Ok()) {
        if (read.problems.front().detail.empty()) __builtin_trap();  // every refusal says why
        return 0;
    }
    for (const PackFace& face : read.pack.faces) {
        if (face.images.empty() && !face.point) __builtin_trap();
        for (const PackImage& image : face.images)
            if (image.pixels.size() != size_t(FacePixelBytes(image.size)) ||
                HashImage(image.pixels.data(), image.pixels.size()) != image.own)
                __builtin_trap();
    }
    return 0;
}
