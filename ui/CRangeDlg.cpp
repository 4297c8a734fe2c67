/*
 * Builds the range dialog in dialog units through the NumberDialogLayout helpers and checks what
 * is typed through the IntegerField helpers. The OK button leads to accept, which closes the
 * dialog only once both numbers are readable and within the bounds. DoModal then reports how it
 * was closed, and m_from and m_to hold the accepted values.
 */
#include "ui/CRangeDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/DialogResult.h"
#include "ui/IntegerField.h"
#include "ui/NumberDialogLayout.h"

namespace {
QString Caption(RangeKind kind) {
    return kind == RangeKind::Import ? CRangeDlg::tr("批量导入范围设定") : CRangeDlg::tr("批量导出范围设定");
}

// Whole sentences, one per kind and size; %1 and %2 are the bounds.
QString PromptText(RangeKind kind, morvex::FaceSize size, int lowest, int highest) {
    QString format;
    const bool import = kind == RangeKind::Import;
    switch (size) {
    case morvex::FaceSize::Large:
        format = import ? CRangeDlg::tr("批量导入大头像(从%1~%2)") : CRangeDlg::tr("批量导出大头像(从%1~%2)");
        break;
    case morvex::FaceSize::Small:
        format = import ? CRangeDlg::tr("批量导入小头像(从%1~%2)") : CRangeDlg::tr("批量导出小头像(从%1~%2)");
        break;
    case morvex::FaceSize::Tiny:
        format = import ? CRangeDlg::tr("批量导入微头像(从%1~%2)") : CRangeDlg::tr("批量导出微头像(从%1~%2)");
        break;
    }
    // The first arg fills %1 and the second %2, so bounds 0 and 99 read as 0~99.
    return format.arg(lowest).arg(highest);
}
}  // namespace

CRangeDlg::CRangeDlg(int lowest, int highest, morvex::FaceSize size, QWidget* parent, RangeKind kind)
    : QDialog(parent), m_lowest(lowest), m_highest(highest), m_size(size), m_kind(kind) {
    setWindowTitle(Caption(m_kind));
    morvex::PlaceDialog(this, 136, 57);
    // Creation order is also the tab order: OK, Cancel, the first edit, then the second.
    const morvex::OkCancel buttons = morvex::AddOkCancel(this, QRect(61, 38, 29, 12), QRect(93, 38, 29, 12));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_fromEdit = morvex::AddNumberEdit(this, m_from, QRect(34, 20, 26, 12));
    m_prompt = morvex::AddLabel(this, PromptText(m_kind, m_size, m_lowest, m_highest), QRect(18, 7, 95, 8));
    morvex::AddLabel(this, tr("从"), QRect(17, 22, 16, 8));
    morvex::AddLabel(this, tr("到"), QRect(73, 22, 16, 8));
    m_toEdit = morvex::AddNumberEdit(this, m_to, QRect(91, 20, 26, 12));
}

// Closing the window or pressing Escape rejects the dialog too, so both give IDCANCEL.
int CRangeDlg::DoModal() { return exec() == QDialog::Accepted ? morvex::IDOK : morvex::IDCANCEL; }

// Each early return skips QDialog::accept, which keeps the dialog open for another try.
void CRangeDlg::accept() {
    // Both edits are read before either value is checked.
    int from = 0, to = 0;
    if (!morvex::ReadIntegerField(this, m_fromEdit, from)) return;
    if (!morvex::ReadIntegerField(this, m_toEdit, to)) return;
    // Both checks pass m_toEdit, the edit read last, so the focus goes there whichever value is
    // out of bounds.
    if (!morvex::CheckIntegerRange(this, m_toEdit, from, m_lowest, m_highest)) return;
    if (!morvex::CheckIntegerRange(this, m_toEdit, to, m_lowest, m_highest)) return;
    // Stored only after every check, so a failed try leaves the earlier values. The two are not
    // compared: with bounds 0 and 99, 20 to 5 is accepted.
    m_from = from;
    m_to = to;
    QDialog::accept();
}
