// Open, mirror, derive and Replace on the current face.
#include "CFaceEditDlg.h"

void CFaceEditDlg::OpenBitmap(morvex::FaceSize) {}
void CFaceEditDlg::OnOpenLarge() {}
void CFaceEditDlg::OnOpenSmall() {}
void CFaceEditDlg::OnOpenTiny() {}
void CFaceEditDlg::OnReplace() {}
void CFaceEditDlg::OnFlipLargeH() {}
void CFaceEditDlg::OnFlipLargeV() {}
void CFaceEditDlg::OnFlipSmallH() {}
void CFaceEditDlg::OnFlipSmallV() {}
void CFaceEditDlg::OnFlipTinyH() {}
void CFaceEditDlg::OnFlipTinyV() {}
void CFaceEditDlg::OnMakeTiny() {}
