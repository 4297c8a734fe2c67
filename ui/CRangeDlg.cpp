#include "ui/CRangeDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/DialogResult.h"
#include "ui/IntegerField.h"
#include "ui/NumberDialogLayout.h"

namespace {
// By kind: import, export.
const char* const kCaptions[] = {"批量导入范围设定", "批量导出范围设定"};
const char* const kPrompts[] = {"批量导入%s头像(从%d~%d)", "批量导出%s头像(从%d~%d)"};
}  // namespace

CRangeDlg::CRangeDlg(int lowest, int highest, morvex::FaceSize size, QWidget* parent, RangeKind kind)
    : QDialog(parent), m_lowest(lowest), m_highest(highest), m_size(size), m_kind(kind) {
    const int kindIndex = static_cast<int>(m_kind);
    setWindowTitle(QString::fromUtf8(kCaptions[kindIndex]));
    morvex::PlaceDialog(this, 136, 57);
    const morvex::OkCancel buttons = morvex::AddOkCancel(this, QRect(61, 38, 29, 12), QRect(93, 38, 29, 12));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_fromEdit = morvex::AddNumberEdit(this, m_from, QRect(34, 20, 26, 12));
    const QString prompt = morvex::FormatPrompt(QString::fromUtf8(kPrompts[kindIndex]),
                                                morvex::SizeWord(m_size), m_lowest, m_highest);
    m_prompt = morvex::AddLabel(this, prompt, QRect(18, 7, 95, 8));
    morvex::AddLabel(this, QString::fromUtf8("从"), QRect(17, 22, 16, 8));
    morvex::AddLabel(this, QString::fromUtf8("到"), QRect(73, 22, 16, 8));
    m_toEdit = morvex::AddNumberEdit(this, m_to, QRect(91, 20, 26, 12));
}

int CRangeDlg::DoModal() { return exec() == QDialog::Accepted ? morvex::IDOK : morvex::IDCANCEL; }

void CRangeDlg::accept() {
    // Both edits are read before either value is checked.
    int from = 0, to = 0;
    if (!morvex::ReadIntegerField(this, m_fromEdit, from)) return;
    if (!morvex::ReadIntegerField(this, m_toEdit, to)) return;
    if (!morvex::CheckIntegerRange(this, m_toEdit, from, m_lowest, m_highest)) return;
    if (!morvex::CheckIntegerRange(this, m_toEdit, to, m_lowest, m_highest)) return;
    m_from = from;
    m_to = to;
    QDialog::accept();
}
