#include "ui/NumberDialogLayout.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/ResizeDialog.h"
#include "toolkit/Translation.h"

namespace morvex::ui {

void PlaceDialog(QWidget* dialog, int widthUnits, int heightUnits) {
    dialog->setFont(tk::DialogFont(kNumberDialogPointSize));
    dialog->setFixedSize(tk::MapDialogSize(dialog->font(), QSize(widthUnits, heightUnits)));
}

void PlaceControl(QWidget* dialog, QWidget* control, const QRect& dialogUnits) {
    control->setGeometry(tk::MapDialogRect(dialog->font(), dialogUnits));
}

OkCancel AddOkCancel(QDialog* dialog, const QRect& okUnits, const QRect& cancelUnits) {
    // Qt's own texts, as every other dialog's buttons have them.
    auto* ok = new QPushButton(tk::StandardButtonText(QDialogButtonBox::Ok), dialog);
    ok->setDefault(true);
    PlaceControl(dialog, ok, okUnits);
    auto* cancel = new QPushButton(tk::StandardButtonText(QDialogButtonBox::Cancel), dialog);
    PlaceControl(dialog, cancel, cancelUnits);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return OkCancel{ok, cancel};
}

QLineEdit* AddNumberEdit(QWidget* dialog, const QString& text, const QRect& dialogUnits) {
    auto* edit = new QLineEdit(text, dialog);
    PlaceControl(dialog, edit, dialogUnits);
    return edit;
}

void StartInEdits(std::initializer_list<QLineEdit*> edits, const OkCancel& buttons) {
    QWidget* previous = nullptr;
    for (QWidget* next : edits) {
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
    QWidget::setTabOrder(previous, buttons.ok);
    QWidget::setTabOrder(buttons.ok, buttons.cancel);
    QLineEdit* first = *edits.begin();
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

QLabel* AddLabel(QWidget* dialog, const QString& text, const QRect& dialogUnits) {
    auto* label = new QLabel(text, dialog);
    label->setTextFormat(Qt::PlainText);
    PlaceControl(dialog, label, dialogUnits);
    return label;
}

QLabel* AddWrappedLabel(QWidget* dialog, const QString& text, const QRect& dialogUnits) {
    QLabel* label = AddLabel(dialog, text, dialogUnits);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace morvex::ui
