// The application's name: the base name of the running executable. Message
// boxes carry it as caption and the settings live under it.
#pragma once

#include <QString>

namespace morvex::tk {

QString ApplicationName();

}  // namespace morvex::tk
