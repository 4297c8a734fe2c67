/*
 * Supplies the parts the number dialogs are built from, measured in dialog units so that they
 * follow the font. A dialog calls UseNumberDialogFont first, as its units size what comes after,
 * then makes its edits and labels and has LayOutNumberDialog stack them and add the buttons.
 * StartInEdits comes last, since the tab order needs those buttons.
 */
#include "ui/NumberDialogLayout.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "toolkit/Translation.h"

namespace morvex::ui {

namespace {
// The number dialogs' font size in points.
constexpr int kPointSize = 8;
// In dialog units: the margins, the heights of a field and a button, the
// width of a button, the rule's least height and its gap to the buttons.
constexpr int kMarginLeft = 18;
constexpr int kMarginTop = 7;
constexpr int kMarginRight = 8;
constexpr int kMarginBottom = 7;
constexpr int kFieldHeight = 12;
constexpr int kButtonWidth = 29;
constexpr int kButtonHeight = 12;
constexpr int kRuleHeight = 22;
constexpr int kButtonsGap = 3;
}  // namespace

tk::DialogUnits UseNumberDialogFont(QWidget* dialog) {
    dialog->setFont(tk::DialogFont(kPointSize));
    // Measured from the dialog's font after it is set, so the units match the text that will be
    // drawn.
    return tk::DialogUnits(dialog->font());
}

QLineEdit* AddNumberEdit(QWidget* dialog, const QString& text, const tk::DialogUnits& units, int widthUnits) {
    auto* edit = new QLineEdit(text, dialog);
    edit->setFixedSize(units.Size(widthUnits, kFieldHeight));
    return edit;
}

QLabel* AddLabel(QWidget* dialog, const QString& text) {
    auto* label = new QLabel(text, dialog);
    // As plain text, a character such as < shows as itself and is never taken for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

OkCancel LayOutNumberDialog(QDialog* dialog, const tk::DialogUnits& units, const NumberDialogShape& shape,
                            QLabel* prompt, QLayout* fields, QLabel* rule) {
    rule->setWordWrap(true);
    rule->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With the width fixed, a longer text can only wrap and grow downwards; the least height keeps
    // a short rule from drawing the buttons up.
    rule->setFixedWidth(units.X(shape.ruleWidth));
    rule->setMinimumHeight(units.Y(kRuleHeight));

    // Qt's own texts, as every other dialog's buttons have them.
    auto* ok = new QPushButton(tk::StandardButtonText(QDialogButtonBox::Ok), dialog);
    // Enter in a field presses the default button, so it accepts the dialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(tk::StandardButtonText(QDialogButtonBox::Cancel), dialog);
    // Their width in dialog units, or their text's where a language needs more.
    for (QPushButton* button : {ok, cancel}) {
        // A text 50 pixels wide with a style margin of 4 needs 58, which wins when the width in
        // units comes to less.
        const int text = button->fontMetrics().horizontalAdvance(button->text()) +
                         2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        button->setFixedSize(std::max(units.X(kButtonWidth), text), units.Y(kButtonHeight));
    }
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    // The stretch pushes both buttons to the right, and the inset after Cancel holds them off the
    // edge.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addSpacing(units.X(shape.buttonGap));
    buttons->addWidget(cancel);
    buttons->addSpacing(units.X(shape.buttonsInset));

    auto* column = new QVBoxLayout(dialog);
    // Keeps the dialog at its layout's size hint: the user can't resize it, and a rule with more
    // lines makes it taller.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setContentsMargins(units.Margins(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom));
    column->setSpacing(0);
    column->addWidget(prompt);
    column->addSpacing(units.Y(shape.editsGap));
    column->addLayout(fields);
    column->addSpacing(units.Y(shape.ruleGap));
    column->addWidget(rule);
    column->addSpacing(units.Y(kButtonsGap));
    column->addLayout(buttons);
    return OkCancel{ok, cancel};
}

void StartInEdits(std::initializer_list<QLineEdit*> edits, const OkCancel& buttons) {
    QWidget* previous = nullptr;
    for (QWidget* next : edits) {
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
    // Needs at least one edit: the last one leads on to OK, and the first takes the focus.
    QWidget::setTabOrder(previous, buttons.ok);
    QWidget::setTabOrder(buttons.ok, buttons.cancel);
    QLineEdit* first = *edits.begin();
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

}  // namespace morvex::ui
