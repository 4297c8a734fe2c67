#include "CGotoDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DialogResult.h"
#include "IntegerField.h"
#include "NumberDialogLayout.h"
#include "Strings.h"
#include "resource.h"

CGotoDlg::CGotoDlg(int lowest, int highest, morvex::FaceSize size, int number, QWidget* parent)
    : QDialog(parent), m_lowest(lowest), m_highest(highest), m_size(size), m_number(number) {
    using morvex::PlaceControl;
    setWindowTitle(QString::fromUtf8("选择头像"));
    morvex::PlaceDialog(this, 172, 58);
    // Created in tab order: OK first, so the focus starts there.
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    PlaceControl(this, m_ok, QRect(94, 39, 29, 12));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    PlaceControl(this, m_cancel, QRect(130, 39, 29, 12));
    m_edit = new QLineEdit(QString::number(m_number), this);
    PlaceControl(this, m_edit, QRect(19, 21, 48, 12));
    m_prompt = new QLabel(this);
    m_prompt->setTextFormat(Qt::PlainText);
    PlaceControl(this, m_prompt, QRect(18, 7, 139, 8));
    m_prompt->setText(morvex::FormatPrompt(morvex::LoadString(IDS_GOTO_PROMPT), morvex::SizeWord(m_size), m_lowest,
                                           m_highest));
    connect(m_ok, &QPushButton::clicked, this, &CGotoDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CGotoDlg::reject);
    m_ok->setFocus(Qt::OtherFocusReason);
}

int CGotoDlg::DoModal() { return exec() == QDialog::Accepted ? morvex::IDOK : morvex::IDCANCEL; }

void CGotoDlg::accept() {
    int number = 0;
    if (!morvex::ReadIntegerField(this, m_edit, number)) return;
    if (!morvex::CheckIntegerRange(this, m_edit, number, m_lowest, m_highest)) return;
    m_number = number;
    QDialog::accept();
}
