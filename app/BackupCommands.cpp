// Backup and restore of the eight game files.
#include "CFaceEditDlg.h"

void CFaceEditDlg::OnBackupFiles() {}
void CFaceEditDlg::OnRestoreFiles() {}
