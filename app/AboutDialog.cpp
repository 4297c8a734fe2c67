#include "app/AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "app/AppIcon.h"
#include "toolkit/ResizeDialog.h"
#include "toolkit/Translation.h"

namespace morvex::app {

namespace {
constexpr int kAboutPointSize = 9;
constexpr int kIconSide = 32;
}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("关于 Morvex"));
    setFont(morvex::tk::DialogFont(kAboutPointSize));
    const QFont& f = font();
    setFixedSize(morvex::tk::MapDialogSize(f, QSize(235, 55)));
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(kIconSide, kIconSide));
    icon->setGeometry(QRect(morvex::tk::MapDialogRect(f, QRect(11, 17, 0, 0)).topLeft(), QSize(kIconSide, kIconSide)));
    // The program's name and version, the same in every language.
    auto* version = new QLabel(QStringLiteral("Morvex Version 1.0"), this);
    version->setGeometry(morvex::tk::MapDialogRect(f, QRect(40, 10, 119, 8)));
    auto* ok = new QPushButton(morvex::tk::StandardButtonText(QDialogButtonBox::Ok), this);
    ok->setDefault(true);
    ok->setGeometry(morvex::tk::MapDialogRect(f, QRect(178, 7, 50, 16)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace morvex::app
