// Pictures mapped onto the game's palette: the one mapper for the game's
// colours, shared by every caller so its tables are built once.
#pragma once

#include <cstdint>
#include <vector>

#include "facedata/FaceFormat.h"
#include "palettemap/PictureMapping.h"
#include "picture/FitGeometry.h"

namespace morvex {

const PaletteMapper& GamePaletteMapper();

// A face image of the size from the frame's part of a picture (the frame
// in the picture's pixels).
inline std::vector<uint8_t> MapFacePicture(const RgbaPicture& picture, const FitFrame& frame, FaceSize size,
                                           const MappingOptions& options) {
    return GamePaletteMapper().MapPicture(picture, frame, FaceWidth(size), FaceHeight(size), options);
}

// A face image of the size from any picture, its frame placed by the options.
inline std::vector<uint8_t> MapFacePicture(const RgbaPicture& picture, FaceSize size, const FitOptions& options) {
    return MapFacePicture(picture, ComputeFitFrame(picture.width, picture.height, FaceWidth(size), FaceHeight(size), options),
                          size, options);
}

// Where a mapped image shows the colour the face holds at a pixel, the
// pixel keeps the face's entry: of the two entries of one colour (the two
// whites) the one the face had, so that a face mapped from its own colours
// comes back byte for byte.
void KeepHeldEntries(const uint8_t* held, uint8_t* image, size_t pixelCount);

}  // namespace morvex
