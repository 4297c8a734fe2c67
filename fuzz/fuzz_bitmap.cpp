// The bitmap reader on any file: refuses or reads exactly the size asked
// for, never reading or writing outside its buffers.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "facedata/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvex;
    const std::string path = fuzz::ScratchFolder() + "face.bmp";
    fuzz::WriteFile(path, data, size, size);
    static std::vector<uint8_t> buffer;  // one buffer for every call, as a batch uses it
    for (FaceSize faceSize : kAllFaceSizes) {
        const int width = FaceWidth(faceSize), height = FaceHeight(faceSize);
        if (const uint8_t* pixels = ReadBitmapPixels(path, width, height, &buffer)) {
            volatile uint8_t sum = 0;
            for (int i = 0; i < width * height; ++i) sum = uint8_t(sum + pixels[i]);
        }
    }
    std::vector<uint8_t> image(kSmallPixelBytes, 0xA5);
    const std::vector<uint8_t> before = image;
    if (!ReadBitmapFile(path, image.data(), FaceWidth(FaceSize::Small), FaceHeight(FaceSize::Small)) && image != before)
        __builtin_trap();  // a refusal must leave the image as it was
    return 0;
}
