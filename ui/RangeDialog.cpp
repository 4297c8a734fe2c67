#include "ui/RangeDialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/IntegerField.h"
#include "ui/NumberDialogLayout.h"

namespace morvex::ui {

namespace {
// In dialog units: the width of each edit and of the word before it, the gap
// from the first edit to the second word and from that word to its edit.
constexpr int kEditWidth = 34;
constexpr int kWordWidth = 16;
constexpr int kToGap = 13;
constexpr int kToEditGap = 2;
constexpr NumberDialogShape kShape{.ruleWidth = 124, .editsGap = 5, .ruleGap = 4, .buttonGap = 3, .buttonsInset = 6};

QString Caption(RangeKind kind) {
    return kind == RangeKind::Import ? RangeDialog::tr("批量导入范围设定") : RangeDialog::tr("批量导出范围设定");
}

// Whole sentences, one per kind and size; %1 and %2 are the lowest and highest label.
QString PromptText(RangeKind kind, morvex::FaceSize size, int lowest, int highest) {
    QString format;
    const bool import = kind == RangeKind::Import;
    switch (size) {
    case morvex::FaceSize::Large:
        format = import ? RangeDialog::tr("批量导入大头像(从%1~%2)") : RangeDialog::tr("批量导出大头像(从%1~%2)");
        break;
    case morvex::FaceSize::Small:
        format = import ? RangeDialog::tr("批量导入小头像(从%1~%2)") : RangeDialog::tr("批量导出小头像(从%1~%2)");
        break;
    case morvex::FaceSize::Tiny:
        format = import ? RangeDialog::tr("批量导入微头像(从%1~%2)") : RangeDialog::tr("批量导出微头像(从%1~%2)");
        break;
    }
    return format.arg(lowest).arg(highest);
}
}  // namespace

RangeDialog::RangeDialog(const FaceLabels& labels, morvex::FaceSize size, QWidget* parent, RangeKind kind)
    : QDialog(parent), m_labels(labels), m_size(size), m_kind(kind) {
    setWindowTitle(Caption(m_kind));
    const tk::DialogUnits units = UseNumberDialogFont(this);
    // All faces, unless the caller narrows it.
    const bool any = m_labels.Count() > 0;
    m_prompt = AddLabel(this, PromptText(m_kind, m_size, m_labels.Lowest(), m_labels.Highest()));
    m_fromEdit = AddNumberEdit(this, any ? m_labels.Text(0) : QString(), units, kEditWidth);
    m_toEdit = AddNumberEdit(this, any ? m_labels.Text(m_labels.Count() - 1) : QString(), units, kEditWidth);
    m_rule = AddLabel(this, LabelRuleText(m_labels));
    // "从 [000]   到 [849]": each edit after its word.
    auto* fields = new QHBoxLayout;
    fields->setSpacing(0);
    QLabel* from = AddLabel(this, tr("从"));
    QLabel* to = AddLabel(this, tr("到"));
    // At least the words' room, more for a language whose words need it ("From").
    for (QLabel* word : {from, to}) word->setMinimumWidth(units.X(kWordWidth));
    fields->addWidget(from);
    fields->addWidget(m_fromEdit);
    fields->addSpacing(units.X(kToGap));
    fields->addWidget(to);
    fields->addSpacing(units.X(kToEditGap));
    fields->addWidget(m_toEdit);
    fields->addStretch(1);
    m_buttons = LayOutNumberDialog(this, units, kShape, m_prompt, fields, m_rule);
    StartInEdits({m_fromEdit, m_toEdit}, m_buttons);
}

std::optional<FaceRange> RangeDialog::Ask() { return exec() == QDialog::Accepted ? m_chosen : std::nullopt; }

void RangeDialog::accept() {
    // Both edits are read before either label is looked up.
    const std::optional<int> from = ReadLabelField(this, m_fromEdit);
    if (!from) return;
    const std::optional<int> to = ReadLabelField(this, m_toEdit);
    if (!to) return;
    const std::optional<int> first = FindLabelledFace(this, m_toEdit, m_labels, *from);
    if (!first) return;
    const std::optional<int> last = FindLabelledFace(this, m_toEdit, m_labels, *to);
    if (!last) return;
    m_chosen = FaceRange{*first, *last};
    QDialog::accept();
}

}  // namespace morvex::ui
