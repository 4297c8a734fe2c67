// Placing the number dialogs' controls by dialog units.
#pragma once

#include <QRect>
#include <QString>
#include <initializer_list>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace morvex::ui {

// The number dialogs' font size in points.
inline constexpr int kNumberDialogPointSize = 8;

// Sets the dialog's font and fixed client size from dialog units.
void PlaceDialog(QWidget* dialog, int widthUnits, int heightUnits);
// Places a control of the dialog at a rectangle in dialog units.
void PlaceControl(QWidget* dialog, QWidget* control, const QRect& dialogUnits);

// The default OK button and the Cancel button, wired to accept and reject.
struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancel AddOkCancel(QDialog* dialog, const QRect& okUnits, const QRect& cancelUnits);
QLineEdit* AddNumberEdit(QWidget* dialog, const QString& text, const QRect& dialogUnits);
QLabel* AddLabel(QWidget* dialog, const QString& text, const QRect& dialogUnits);
// A label whose text wraps within its rectangle.
QLabel* AddWrappedLabel(QWidget* dialog, const QString& text, const QRect& dialogUnits);
// The tab order: the edits in turn, then OK and Cancel; the focus starts in
// the first edit with its text selected, so typing replaces it.
void StartInEdits(std::initializer_list<QLineEdit*> edits, const OkCancel& buttons);

}  // namespace morvex::ui
