#include "picture/OpenFacePicture.h"

#include "picture/IndexedPicture.h"

namespace morvex::picture {
namespace {

// Takes a picture of indices as the face image its colours make, if they
// make one; false when it is to be fitted.
bool TakeIndexed(IndexedPicture&& indexed, OpenedFacePicture& opened) {
    std::vector<uint8_t> image;
    const IndexedColours colours = FaceImageOfIndexed(std::move(indexed), &image);
    opened.ownPalette = colours != IndexedColours::GamePalette;
    if (colours == IndexedColours::OtherColours) return false;
    opened.kind = OpenedFacePicture::Kind::FaceBitmap;
    opened.image = std::move(image);
    return true;
}

}  // namespace

OpenedFacePicture OpenFacePicture(const std::filesystem::path& path, std::optional<FaceSize> exactSize) {
    OpenedFacePicture opened;
    auto picture = std::make_unique<FittingPicture>();
    if (!picture->Decoder().OpenFile(path, &opened.failure)) return opened;
    // A face bitmap is small enough to be held whole; it is read from its
    // bytes before any reader judges it.
    const PictureBytes& bytes = picture->Decoder().Bytes();
    IndexedPicture indexed;
    if (exactSize && bytes.Whole() && ReadIndexedBitmap(bytes.Whole(), size_t(bytes.Size()), *exactSize, &indexed) &&
        TakeIndexed(std::move(indexed), opened))
        return opened;
    if (!picture->Decoder().ReadHeader(&opened.failure)) return opened;
    if (exactSize && !opened.ownPalette && ReadIndexedPicture(picture->Decoder(), *exactSize, &indexed) &&
        TakeIndexed(std::move(indexed), opened))
        return opened;
    opened.kind = OpenedFacePicture::Kind::Picture;
    opened.picture = std::move(picture);
    return opened;
}

}  // namespace morvex::picture
