// Open, mirror, derive and Replace on the current face. Every edit changes
// the current face's working images only, as one step of the document's
// history; Replace is what commits them to the face.
#include <vector>

#include "app/CFaceEditDlg.h"
#include "facedata/ImageEdits.h"
#include "res/Strings.h"

using morvex::FaceSize;

namespace {

std::vector<uint8_t> WorkingCopy(const morvex::FaceDocument& document, FaceSize size) {
    const uint8_t* image = document.CurrentImage(size);
    return image ? std::vector<uint8_t>(image, image + morvex::FacePixelBytes(size)) : std::vector<uint8_t>();
}

}  // namespace

// Pictures of any kind: app/OpenPicture.cpp.
void CFaceEditDlg::OnOpen(FaceSize size) { OpenBitmap(size); }

void CFaceEditDlg::OnReplace() {
    // The list draws the face's new thumbnail when the document says it changed.
    m_document.Replace();
}

void CFaceEditDlg::OnFlip(FaceSize size, Axis axis) {
    std::vector<uint8_t> image = WorkingCopy(m_document, size);
    if (image.empty()) return;
    if (axis == Axis::LeftToRight)
        morvex::FlipHorizontal(image.data(), morvex::FaceWidth(size), morvex::FaceHeight(size));
    else
        morvex::FlipVertical(image.data(), morvex::FaceWidth(size), morvex::FaceHeight(size));
    m_document.EditCurrentImage(size, image.data(),
                                morvex::text::FlipStepName(morvex::SizeIndex(size), axis == Axis::LeftToRight));
}

void CFaceEditDlg::OnMakeTiny() {
    const uint8_t* small = m_document.CurrentImage(FaceSize::Small);
    std::vector<uint8_t> tiny = WorkingCopy(m_document, FaceSize::Tiny);
    if (!small || tiny.empty()) return;
    morvex::MakeTinyFromSmall(small, tiny.data());
    m_document.EditCurrentImage(FaceSize::Tiny, tiny.data(), QString::fromUtf8(morvex::text::kMakeTinyStepName));
}
