// Placing the number dialogs' controls by dialog units.
#pragma once

#include <QRect>

class QWidget;

namespace morvex {

// The number dialogs' font size in points.
inline constexpr int kNumberDialogPointSize = 8;

// Sets the dialog's font and fixed client size from dialog units.
void PlaceDialog(QWidget* dialog, int widthUnits, int heightUnits);
// Places a control of the dialog at a rectangle in dialog units.
void PlaceControl(QWidget* dialog, QWidget* control, const QRect& dialogUnits);

}  // namespace morvex
