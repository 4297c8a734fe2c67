/*
 * Asks for a whole number between two bounds, under a prompt worded for the face size. DoModal()
 * runs the dialog and turns any ending but acceptance into IDCANCEL. accept() reads the field,
 * then checks the range, and stores the number only when both succeed; after a failure the dialog
 * stays open and m_number keeps its earlier value.
 */
#include "ui/CGotoDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/DialogResult.h"
#include "ui/IntegerField.h"
#include "ui/NumberDialogLayout.h"

namespace {
// Whole sentences, one per size; %1 and %2 are the bounds.
QString PromptText(morvex::FaceSize size, int lowest, int highest) {
    QString format;
    switch (size) {
    case morvex::FaceSize::Large: format = CGotoDlg::tr("请输入要查看的大头像号码(%1~%2)"); break;
    case morvex::FaceSize::Small: format = CGotoDlg::tr("请输入要查看的小头像号码(%1~%2)"); break;
    case morvex::FaceSize::Tiny: format = CGotoDlg::tr("请输入要查看的微头像号码(%1~%2)"); break;
    }
    // Each arg() fills the lowest marker left, so the order matters: 1 and 300 become 1~300.
    return format.arg(lowest).arg(highest);
}
}  // namespace

CGotoDlg::CGotoDlg(int lowest, int highest, morvex::FaceSize size, int number, QWidget* parent)
    : QDialog(parent), m_lowest(lowest), m_highest(highest), m_size(size), m_number(number) {
    setWindowTitle(tr("选择头像"));
    morvex::PlaceDialog(this, 172, 58);
    const morvex::OkCancel buttons = morvex::AddOkCancel(this, QRect(94, 39, 29, 12), QRect(130, 39, 29, 12));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_edit = morvex::AddNumberEdit(this, m_number, QRect(19, 21, 48, 12));
    m_prompt = morvex::AddLabel(this, PromptText(m_size, m_lowest, m_highest), QRect(18, 7, 139, 8));
}

int CGotoDlg::DoModal() { return exec() == QDialog::Accepted ? morvex::IDOK : morvex::IDCANCEL; }

void CGotoDlg::accept() {
    int number = 0;
    if (!morvex::ReadIntegerField(this, m_edit, number)) return;
    if (!morvex::CheckIntegerRange(this, m_edit, number, m_lowest, m_highest)) return;
    m_number = number;
    QDialog::accept();
}
