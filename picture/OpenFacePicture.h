// Opening a picture file for a face: the one rule the open commands and
// the batch import share. A picture stored as indices at the face's size (a
// 256-colour bitmap, a PNG of palette colours, a GIF) whose table is the
// game's palette goes in as it is; one with a table of its own goes in by
// its colours where the game's palette has them all; any other picture is
// to be fitted (its pixels of game colours keep them there).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "facedata/FaceFormat.h"
#include "picture/FittingPicture.h"
#include "picture/PictureFile.h"

namespace morvex::picture {

struct OpenedFacePicture {
    enum class Kind { FaceBitmap, Picture, Refused };
    Kind kind = Kind::Refused;
    std::vector<uint8_t> image;               // FaceBitmap: the face image the file holds
    std::unique_ptr<FittingPicture> picture;  // Picture: its header read, no pixels decoded yet
    DecodeFailure failure;                    // Refused: why
    // A picture of indices at the face's size whose table is not the game's
    // palette: as FaceBitmap its pixels were taken by their colours, as
    // Picture some of them are of colours the palette lacks.
    bool ownPalette = false;
};

// exactSize: the size a picture of indices may go in as it is; none when
// every picture is fitted (several sizes made from one picture).
OpenedFacePicture OpenFacePicture(const std::filesystem::path& path, std::optional<FaceSize> exactSize);

}  // namespace morvex::picture
