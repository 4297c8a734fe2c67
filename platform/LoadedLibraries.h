// Functions of libraries that a plugin brought into the process, which this
// program does not link itself (libtiff inside Qt's TIFF reader). POSIX
// only: the Windows programs carry every library they use inside and call
// it directly.
#pragma once

namespace morvex {

// The address of the function of that name in a loaded library whose file
// name starts with library ("libtiff"), or null when none is loaded.
void* LoadedFunction(const char* library, const char* name);

}  // namespace morvex
