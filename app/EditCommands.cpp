// Open, mirror, derive and Replace on the current face. Every edit works on
// the current-face buffers only; Replace is what commits them to the face.
#include "facedata/Bitmap.h"
#include "app/CFaceEditDlg.h"
#include "ui/CFaceWnd.h"
#include "facedata/ImageEdits.h"
#include "app/PathText.h"
#include "toolkit/Prompts.h"
#include "res/Strings.h"

using morvex::FaceSize;

namespace {

void Repaint(CFaceWnd* view) {
    if (view) view->update();
}

}  // namespace

void CFaceEditDlg::OnOpenLarge() { OpenBitmap(FaceSize::Large); }
void CFaceEditDlg::OnOpenSmall() { OpenBitmap(FaceSize::Small); }
void CFaceEditDlg::OnOpenTiny() { OpenBitmap(FaceSize::Tiny); }

void CFaceEditDlg::OnReplace() {
    if (!m_store.IsValidSlot(m_store.CurrentSlot())) return;
    m_store.CommitCurrent();
    // The views already show the buffers; only the list's thumbnails are stale.
    ResetThumbnails();
}

namespace {

enum class Mirror { LeftToRight, TopToBottom };

void MirrorCurrent(CFaceEditDlg& dlg, FaceSize size, Mirror mirror) {
    uint8_t* image = dlg.Store().CurrentImage(size);
    if (!image) return;
    if (mirror == Mirror::LeftToRight)
        morvex::FlipHorizontal(image, morvex::FaceWidth(size), morvex::FaceHeight(size));
    else
        morvex::FlipVertical(image, morvex::FaceWidth(size), morvex::FaceHeight(size));
    Repaint(dlg.ViewFor(size));
}

}  // namespace

void CFaceEditDlg::OnFlipLargeH() { MirrorCurrent(*this, FaceSize::Large, Mirror::LeftToRight); }
void CFaceEditDlg::OnFlipLargeV() { MirrorCurrent(*this, FaceSize::Large, Mirror::TopToBottom); }
void CFaceEditDlg::OnFlipSmallH() { MirrorCurrent(*this, FaceSize::Small, Mirror::LeftToRight); }
void CFaceEditDlg::OnFlipSmallV() { MirrorCurrent(*this, FaceSize::Small, Mirror::TopToBottom); }
void CFaceEditDlg::OnFlipTinyH() { MirrorCurrent(*this, FaceSize::Tiny, Mirror::LeftToRight); }
void CFaceEditDlg::OnFlipTinyV() { MirrorCurrent(*this, FaceSize::Tiny, Mirror::TopToBottom); }

void CFaceEditDlg::OnMakeTiny() {
    const uint8_t* small = m_store.CurrentImage(FaceSize::Small);
    uint8_t* tiny = m_store.CurrentImage(FaceSize::Tiny);
    if (!small || !tiny) return;
    morvex::MakeTinyFromSmall(small, tiny);
    Repaint(ViewFor(FaceSize::Tiny));
}
