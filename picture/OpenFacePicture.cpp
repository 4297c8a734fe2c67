/*
 * Tries the same opened bytes two ways: as a bitmap of the exact size, whose pixels become the
 * face image, then as a picture whose header the decoder reads. The result starts as Refused, so
 * each early return only needs the failure filled in.
 */
#include "picture/OpenFacePicture.h"

#include "facedata/BitmapHeader.h"

namespace morvex::picture {

OpenedFacePicture OpenFacePicture(const std::string& path, std::optional<FaceSize> exactSize) {
    OpenedFacePicture opened;
    auto picture = std::make_unique<FittingPicture>();
    if (!picture->Decoder().OpenFile(path, &opened.failure)) return opened;
    // A face bitmap is small enough to be held whole.
    const PictureBytes& bytes = picture->Decoder().Bytes();
    if (exactSize && bytes.Whole()) {
        // Filled apart from the result and moved in on success, so a bitmap that does not match
        // leaves opened.image empty.
        std::vector<uint8_t> image(size_t(FacePixelBytes(*exactSize)));
        if (BitmapBytesToImage(bytes.Whole(), size_t(bytes.Size()), FaceWidth(*exactSize), FaceHeight(*exactSize),
                               image.data())) {
            opened.kind = OpenedFacePicture::Kind::FaceBitmap;
            opened.image = std::move(image);
            return opened;
        }
    }
    if (!picture->Decoder().ReadHeader(&opened.failure)) return opened;
    opened.kind = OpenedFacePicture::Kind::Picture;
    opened.picture = std::move(picture);
    return opened;
}

}  // namespace morvex::picture
