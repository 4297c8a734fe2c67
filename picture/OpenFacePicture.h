// Opening a picture file for a face: the one rule the open commands and
// the batch import share. A 256-colour bitmap of exactly the face's size
// goes in as it is; any other picture is to be fitted.
#pragma once

#include <memory>
#include <optional>
#include <string>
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
};

// exactSize: the size a bitmap may go in as it is; none when every
// picture is fitted (several sizes made from one picture).
OpenedFacePicture OpenFacePicture(const std::string& path, std::optional<FaceSize> exactSize);

}  // namespace morvex::picture
