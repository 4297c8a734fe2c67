// Pictures mapped onto the game's palette: the one mapper for the game's
// colours, shared by every caller so its tables are built once.
#pragma once

#include <cstdint>
#include <vector>

#include "facedata/FaceFormat.h"
#include "palettemap/PictureMapping.h"

namespace morvex {

const PaletteMapper& GamePaletteMapper();

// A face image of the size from any picture.
inline std::vector<uint8_t> MapFacePicture(const RgbaPicture& picture, FaceSize size, const FitOptions& options) {
    return GamePaletteMapper().MapPicture(picture, FaceWidth(size), FaceHeight(size), options);
}

}  // namespace morvex
