// The application's icon, drawn once.
#pragma once

#include <QIcon>

namespace morvex {

QIcon AppIcon();

}  // namespace morvex
