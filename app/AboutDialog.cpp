#include "app/AboutDialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AppIcon.h"
#include "app/Version.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/Translation.h"

namespace morvex::app {

namespace {
constexpr int kAboutPointSize = 9;
constexpr int kIconSide = 32;  // pixels
// In dialog units: the box, its margins, where the icon and the version line
// start below the top margin, the version line's left edge, and the button.
constexpr int kWidth = 235;
constexpr int kHeight = 55;
constexpr int kMarginLeft = 11;
constexpr int kMarginTop = 7;
constexpr int kMarginRight = 7;
constexpr int kIconDrop = 10;
constexpr int kTextDrop = 3;
constexpr int kTextLeft = 40;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 16;

// A column of one widget that stands drop below the column's top.
QVBoxLayout* Dropped(QWidget* widget, int drop) {
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addSpacing(drop);
    column->addWidget(widget);
    column->addStretch(1);
    return column;
}
}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("关于 Morvex"));
    setFont(tk::DialogFont(kAboutPointSize));
    const tk::DialogUnits units(font());
    setFixedSize(units.Size(kWidth, kHeight));
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(kIconSide, kIconSide));
    icon->setFixedSize(kIconSide, kIconSide);
    // The program's name and version, the same in every language.
    auto* version = new QLabel(QStringLiteral("Morvex Version ") + ProgramVersion(), this);
    auto* ok = new QPushButton(tk::StandardButtonText(QDialogButtonBox::Ok), this);
    ok->setDefault(true);
    ok->setFixedSize(units.Size(kButtonWidth, kButtonHeight));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(units.X(kMarginLeft), units.Y(kMarginTop), units.X(kMarginRight), 0);
    row->setSpacing(0);
    row->addLayout(Dropped(icon, units.Y(kIconDrop)));
    row->addSpacing(units.X(kTextLeft) - units.X(kMarginLeft) - kIconSide);
    row->addLayout(Dropped(version, units.Y(kTextDrop)));
    row->addStretch(1);
    row->addLayout(Dropped(ok, 0));
}

}  // namespace morvex::app
