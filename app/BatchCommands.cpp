// Batch export and import of the display size.
#include "CFaceEditDlg.h"

void CFaceEditDlg::ExportRange(int, int) {}
void CFaceEditDlg::OnImportBatch() {}
void CFaceEditDlg::OnExportCurrent() {}
void CFaceEditDlg::OnExportAll() {}
void CFaceEditDlg::OnExportRange() {}
