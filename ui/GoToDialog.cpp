/*
 * Builds a dialog with one field and turns the label typed there into a position in the list. OK
 * runs accept(), which reads the number, looks up its position and closes the dialog only when
 * both steps succeed. Ask() then hands out that position.
 */
#include "ui/GoToDialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/IntegerField.h"
#include "ui/NumberDialogLayout.h"

namespace morvex::ui {

namespace {
// In dialog units: the field's width and its indent from the prompt; the rest of the look.
constexpr int kEditWidth = 48;
constexpr int kEditIndent = 1;
constexpr NumberDialogShape kShape{.ruleWidth = 146, .editsGap = 6, .ruleGap = 3, .buttonGap = 7, .buttonsInset = 5};

// Whole sentences, one per size; %1 and %2 are the lowest and highest label.
QString PromptText(morvex::FaceSize size, int lowest, int highest) {
    QString format;
    switch (size) {
    case morvex::FaceSize::Large: format = GoToDialog::tr("请输入要查看的大头像号码(%1~%2)"); break;
    case morvex::FaceSize::Small: format = GoToDialog::tr("请输入要查看的小头像号码(%1~%2)"); break;
    case morvex::FaceSize::Tiny: format = GoToDialog::tr("请输入要查看的微头像号码(%1~%2)"); break;
    }
    // Each arg call fills the lowest-numbered marker left, so the lowest label must come first.
    return format.arg(lowest).arg(highest);
}
}  // namespace

GoToDialog::GoToDialog(const FaceLabels& labels, morvex::FaceSize size, int current, QWidget* parent)
    : QDialog(parent), m_labels(labels), m_size(size) {
    setWindowTitle(tr("选择头像"));
    const tk::DialogUnits units = UseNumberDialogFont(this);
    // A position outside the list, such as -1, leaves the field empty.
    const bool shown = current >= 0 && current < m_labels.Count();
    m_edit = AddNumberEdit(this, shown ? m_labels.Text(current) : QString(), units, kEditWidth);
    m_prompt = AddLabel(this, PromptText(m_size, m_labels.Lowest(), m_labels.Highest()));
    m_rule = AddLabel(this, LabelRuleText(m_labels));
    auto* field = new QHBoxLayout;
    field->addSpacing(units.X(kEditIndent));
    field->addWidget(m_edit);
    field->addStretch(1);
    m_buttons = LayOutNumberDialog(this, units, kShape, m_prompt, field, m_rule);
    StartInEdits({m_edit}, m_buttons);
}

std::optional<int> GoToDialog::Ask() { return exec() == QDialog::Accepted ? m_chosen : std::nullopt; }

// A helper that returns nothing has already shown its message and put the focus back into the
// field, so returning here just keeps the dialog open for another try. m_chosen is set only once a
// face is found.
void GoToDialog::accept() {
    const std::optional<int> number = ReadLabelField(this, m_edit);
    if (!number) return;
    const std::optional<int> position = FindLabelledFace(this, m_edit, m_labels, *number);
    if (!position) return;
    m_chosen = position;
    QDialog::accept();
}

}  // namespace morvex::ui
