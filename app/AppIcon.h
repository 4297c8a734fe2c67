// The application's icon, drawn once.
#pragma once

#include <QIcon>
#include <QImage>

namespace morvex::app {

QIcon AppIcon();

// The icon's picture at any square size (the packages' icon files are drawn
// from it as well).
QImage DrawAppIcon(int side);

}  // namespace morvex::app
