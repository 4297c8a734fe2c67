// Functions of libraries that a plugin brought into the process, which this
// program does not link itself (libtiff inside Qt's TIFF reader).
#pragma once

namespace morvex {

// The address of the function of that name in a loaded library whose file
// name starts with library ("libtiff"), or null: none loaded, or a system
// without such lookups.
void* LoadedFunction(const char* library, const char* name);

}  // namespace morvex
