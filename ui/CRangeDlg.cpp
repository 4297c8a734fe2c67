#include "CRangeDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DialogResult.h"
#include "IntegerField.h"
#include "NumberDialogLayout.h"
#include "Strings.h"
#include "resource.h"

CRangeDlg::CRangeDlg(int lowest, int highest, morvex::FaceSize size, QWidget* parent, RangeKind kind)
    : QDialog(parent), m_lowest(lowest), m_highest(highest), m_size(size), m_kind(kind) {
    using morvex::PlaceControl;
    const int kindIndex = static_cast<int>(m_kind);
    setWindowTitle(morvex::LoadString(IDS_RANGE_CAPTION_IMPORT + kindIndex));
    morvex::PlaceDialog(this, 136, 57);
    // Created in tab order: OK first, so the focus starts there.
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    PlaceControl(this, m_ok, QRect(61, 38, 29, 12));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    PlaceControl(this, m_cancel, QRect(93, 38, 29, 12));
    m_fromEdit = new QLineEdit(QString::number(m_from), this);
    PlaceControl(this, m_fromEdit, QRect(34, 20, 26, 12));
    m_prompt = new QLabel(this);
    m_prompt->setTextFormat(Qt::PlainText);
    PlaceControl(this, m_prompt, QRect(18, 7, 95, 8));
    auto* fromLabel = new QLabel(QString::fromUtf8("从"), this);
    PlaceControl(this, fromLabel, QRect(17, 22, 16, 8));
    auto* toLabel = new QLabel(QString::fromUtf8("到"), this);
    PlaceControl(this, toLabel, QRect(73, 22, 16, 8));
    m_toEdit = new QLineEdit(QString::number(m_to), this);
    PlaceControl(this, m_toEdit, QRect(91, 20, 26, 12));
    m_prompt->setText(morvex::FormatPrompt(morvex::LoadString(IDS_RANGE_PROMPT_IMPORT + kindIndex),
                                           morvex::SizeWord(m_size), m_lowest, m_highest));
    connect(m_ok, &QPushButton::clicked, this, &CRangeDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CRangeDlg::reject);
    m_ok->setFocus(Qt::OtherFocusReason);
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
