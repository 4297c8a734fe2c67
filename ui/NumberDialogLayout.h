// The number dialogs' common look, in dialog units of their 8-point font:
// the prompt at the top, a row of label fields, the rule under them (wrapped,
// growing downwards when its text needs more lines) and OK and Cancel at the
// bottom right. The dialogs take the size their layout needs.
#pragma once

#include <QString>
#include <initializer_list>

#include "toolkit/DialogUnits.h"

class QDialog;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace morvex::ui {

// Where the parts that differ from dialog to dialog stand, in dialog units.
struct NumberDialogShape {
    int ruleWidth;     // the widest part: the dialog's width follows from it
    int editsGap;      // between the prompt and the row of fields
    int ruleGap;       // between the row of fields and the rule
    int buttonGap;     // between OK and Cancel
    int buttonsInset;  // from Cancel's right edge in to the rule's
};

// The default OK button and the Cancel button, wired to accept and reject.
struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};

// Sets the number dialogs' font on the dialog; its dialog units.
tk::DialogUnits UseNumberDialogFont(QWidget* dialog);
// A field for a label, widthUnits wide.
QLineEdit* AddNumberEdit(QWidget* dialog, const QString& text, const tk::DialogUnits& units, int widthUnits);
QLabel* AddLabel(QWidget* dialog, const QString& text);
// Lays the dialog out: prompt, the row of fields, a wrapped rule, the buttons.
OkCancel LayOutNumberDialog(QDialog* dialog, const tk::DialogUnits& units, const NumberDialogShape& shape,
                            QLabel* prompt, QLayout* fields, QLabel* rule);
// The tab order: the edits in turn, then OK and Cancel; the focus starts in
// the first edit with its text selected, so typing replaces it.
void StartInEdits(std::initializer_list<QLineEdit*> edits, const OkCancel& buttons);

}  // namespace morvex::ui
