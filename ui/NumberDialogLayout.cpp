#include "NumberDialogLayout.h"

#include <QWidget>

#include "ResizeDialog.h"

namespace morvex {

void PlaceDialog(QWidget* dialog, int widthUnits, int heightUnits) {
    dialog->setFont(tk::DialogFont(kNumberDialogPointSize));
    dialog->setFixedSize(tk::MapDialogSize(dialog->font(), QSize(widthUnits, heightUnits)));
}

void PlaceControl(QWidget* dialog, QWidget* control, const QRect& dialogUnits) {
    control->setGeometry(tk::MapDialogRect(dialog->font(), dialogUnits));
}

}  // namespace morvex
