// The about box: icon, version line and one button.
#pragma once

#include <QDialog>

namespace morvex::app {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};

}  // namespace morvex::app
