#include "platform/LoadedLibraries.h"

namespace morvex {

// The Windows programs carry every library they use inside: no plugin
// brings one of its own.
void* LoadedFunction(const char*, const char*) { return nullptr; }

}  // namespace morvex
