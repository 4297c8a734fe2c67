// The picture decoder on any bytes: refuses with a reason, or gives a
// picture within the size limits whose pixel buffer is exactly width x
// height x 4 bytes. A picture of palette indices read as one gives a face
// image of its size.
#include <cstdint>
#include <vector>

#include "facedata/FaceFormat.h"
#include "picture/IndexedPicture.h"
#include "picture/PictureDecoder.h"
#include "picture/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvex;
    using namespace morvex::picture;
    const std::vector<uint8_t> bytes(data, data + size);
    DecodedPicture picture;
    DecodeFailure failure;
    if (DecodePictureBytes(bytes, &picture, &failure)) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide || picture.height > kMaxSide ||
            int64_t(picture.width) * picture.height > kMaxPixels ||
            picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
            __builtin_trap();
    } else if (failure.problem == Problem::None || !picture.rgba.empty()) {
        __builtin_trap();  // a refusal names its reason and leaves the picture as it was
    }
    for (const FaceSize face : kAllFaceSizes) {
        IndexedPicture indexed;
        std::vector<uint8_t> image;
        PictureDecoder decoder;
        const bool read = ReadIndexedBitmap(data, size, face, &indexed) ||
                          (decoder.OpenBytes(data, size, &failure) && ReadIndexedPicture(decoder, face, &indexed));
        if (!read) continue;
        if (indexed.indices.size() != size_t(FacePixelBytes(face))) __builtin_trap();
        if (FaceImageOfIndexed(std::move(indexed), &image) != IndexedColours::OtherColours &&
            image.size() != size_t(FacePixelBytes(face)))
            __builtin_trap();
    }
    return 0;
}
