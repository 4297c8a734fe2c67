// Placing the number dialogs' controls by dialog units.
#pragma once

#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace morvex {

// The number dialogs' font size in points.
inline constexpr int kNumberDialogPointSize = 8;

// Sets the dialog's font and fixed client size from dialog units.
void PlaceDialog(QWidget* dialog, int widthUnits, int heightUnits);
// Places a control of the dialog at a rectangle in dialog units.
void PlaceControl(QWidget* dialog, QWidget* control, const QRect& dialogUnits);

// The default OK button and the Cancel button, wired to accept and reject.
// Made first, so that they lead the tab order and the focus starts on OK.
struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancel AddOkCancel(QDialog* dialog, const QRect& okUnits, const QRect& cancelUnits);
QLineEdit* AddNumberEdit(QWidget* dialog, int value, const QRect& dialogUnits);
QLabel* AddLabel(QWidget* dialog, const QString& text, const QRect& dialogUnits);

}  // namespace morvex
