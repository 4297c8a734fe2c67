// Fitting and mapping of any small picture with any options onto an image of
// any small size (every face size takes the same paths, only larger): the
// result has the size asked for and only entries 1-254.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "picture/FaceMapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvex;
    fuzz::Input in(data, size);
    // Up to 64 x 64 pixels: big enough for every scaling path, small enough to be quick.
    const int width = int(in.Number(1) % 65);
    const int height = int(in.Number(1) % 65);
    const uint64_t flags = in.Number(1);
    const int outWidth = 1 + int(flags % 32);
    const int outHeight = 1 + int(in.Number(1) % 40);
    FitOptions options;
    options.fit = (flags & 32) ? FitMode::Contain : FitMode::Cover;
    options.dither = (flags & 64) ? DitherMode::Nearest : DitherMode::Diffuse;
    options.background = RgbColour{uint8_t(in.Number(1)), uint8_t(in.Number(1)), uint8_t(in.Number(1))};
    // Zoom and offsets, wide enough to reach past the picture on every side.
    options.zoom = kMinZoom + double(in.Number(2)) / 65535.0 * (kMaxZoom - kMinZoom);
    options.offsetX = (double(in.Number(2)) - 32768.0) / 256.0;
    options.offsetY = (double(in.Number(2)) - 32768.0) / 256.0;

    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    size_t got = 0;
    const uint8_t* rest = in.Rest(&got);
    if (got > 0)
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rest[i % got];
    const RgbaPicture picture{width, height, pixels.data()};

    const FitFrame frame = ComputeFitFrame(width, height, outWidth, outHeight, options);
    const std::vector<uint8_t> image = GamePaletteMapper().MapPicture(picture, frame, outWidth, outHeight, options);
    if (width == 0 || height == 0) {
        if (!image.empty()) __builtin_trap();
        return 0;
    }
    if (image.size() != size_t(outWidth) * size_t(outHeight)) __builtin_trap();
    for (uint8_t index : image)
        if (index == 0 || index == 255) __builtin_trap();
    return 0;
}
