// libtiff's warnings and errors, which it writes to the console unless given
// handlers of its own: handed to one instead.
#pragma once

#include <cstdarg>

namespace morvex::picture {

using TiffMessageHandler = void (*)(const char* module, const char* format, va_list args);

// Makes handler take every warning and error of libtiff from now on, once
// libtiff is there: on Windows it is linked in; elsewhere it comes with Qt's
// TIFF plugin, so this is called again until the plugin has brought it.
void KeepTiffMessagesWith(TiffMessageHandler handler);

}  // namespace morvex::picture
