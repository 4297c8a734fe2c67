#include "ui/GoToDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/DialogResult.h"
#include "ui/IntegerField.h"
#include "ui/NumberDialogLayout.h"

namespace morvex::ui {

namespace {
// Whole sentences, one per size; %1 and %2 are the lowest and highest label.
QString PromptText(morvex::FaceSize size, int lowest, int highest) {
    QString format;
    switch (size) {
    case morvex::FaceSize::Large: format = GoToDialog::tr("请输入要查看的大头像号码(%1~%2)"); break;
    case morvex::FaceSize::Small: format = GoToDialog::tr("请输入要查看的小头像号码(%1~%2)"); break;
    case morvex::FaceSize::Tiny: format = GoToDialog::tr("请输入要查看的微头像号码(%1~%2)"); break;
    }
    return format.arg(lowest).arg(highest);
}
}  // namespace

GoToDialog::GoToDialog(const FaceLabels& labels, morvex::FaceSize size, int current, QWidget* parent)
    : QDialog(parent), m_labels(labels), m_size(size), m_number(current) {
    setWindowTitle(tr("选择头像"));
    PlaceDialog(this, 172, 80);
    const OkCancel buttons = AddOkCancel(this, QRect(94, 61, 29, 12), QRect(130, 61, 29, 12));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    const bool shown = current >= 0 && current < m_labels.Count();
    m_edit = AddNumberEdit(this, shown ? m_labels.Text(current) : QString(), QRect(19, 21, 48, 12));
    m_prompt = AddLabel(this, PromptText(m_size, m_labels.Lowest(), m_labels.Highest()), QRect(18, 7, 139, 8));
    m_rule = AddWrappedLabel(this, LabelRuleText(m_labels), QRect(18, 36, 146, 22));
    StartInEdits({m_edit}, buttons);
}

int GoToDialog::DoModal() { return exec() == QDialog::Accepted ? morvex::IDOK : morvex::IDCANCEL; }

void GoToDialog::accept() {
    int number = 0, position = 0;
    if (!ReadLabelField(this, m_edit, number)) return;
    if (!FindLabelledFace(this, m_edit, m_labels, number, position)) return;
    m_number = position;
    QDialog::accept();
}

}  // namespace morvex::ui
