#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "platform/LoadedLibraries.h"

namespace morvex {
namespace {

struct Search {
    const char* stem;
    std::string path;
};

// A plugin's libraries are loaded for it alone (not into the global
// scope): they are found by their file among the objects loaded.
int FindLibrary(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    if (!name || std::strncmp(name + 1, search->stem, std::strlen(search->stem)) != 0) return 0;
    search->path = info->dlpi_name;
    return 1;
}

}  // namespace

void* LoadedFunction(const char* library, const char* name) {
    Search search{library, {}};
    if (!dl_iterate_phdr(FindLibrary, &search)) return nullptr;
    void* handle = dlopen(search.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return nullptr;
    void* function = dlsym(handle, name);
    dlclose(handle);  // the plugin keeps it loaded
    return function;
}

}  // namespace morvex
