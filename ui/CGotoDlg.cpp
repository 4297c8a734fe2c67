#include "ui/CGotoDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/DialogResult.h"
#include "ui/IntegerField.h"
#include "ui/NumberDialogLayout.h"

CGotoDlg::CGotoDlg(int lowest, int highest, morvex::FaceSize size, int number, QWidget* parent)
    : QDialog(parent), m_lowest(lowest), m_highest(highest), m_size(size), m_number(number) {
    setWindowTitle(QString::fromUtf8("选择头像"));
    morvex::PlaceDialog(this, 172, 58);
    const morvex::OkCancel buttons = morvex::AddOkCancel(this, QRect(94, 39, 29, 12), QRect(130, 39, 29, 12));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_edit = morvex::AddNumberEdit(this, m_number, QRect(19, 21, 48, 12));
    const QString prompt =
        morvex::FormatPrompt(QString::fromUtf8("请输入要查看的%s头像号码(%d~%d)"), morvex::SizeWord(m_size), m_lowest, m_highest);
    m_prompt = morvex::AddLabel(this, prompt, QRect(18, 7, 139, 8));
}

int CGotoDlg::DoModal() { return exec() == QDialog::Accepted ? morvex::IDOK : morvex::IDCANCEL; }

void CGotoDlg::accept() {
    int number = 0;
    if (!morvex::ReadIntegerField(this, m_edit, number)) return;
    if (!morvex::CheckIntegerRange(this, m_edit, number, m_lowest, m_highest)) return;
    m_number = number;
    QDialog::accept();
}
