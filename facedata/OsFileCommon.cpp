// The parts of the file layer that do not depend on the platform: name
// matching, nested folder creation and the write-fault test seam.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "OsFile.h"
#include "OsFileInternal.h"

namespace morvex {
namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

WriteFaultHook& Hook() {
    static WriteFaultHook hook;
    return hook;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

}  // namespace

namespace detail {

bool WriteShouldFail(const std::string& path, int64_t offset, size_t len) {
    std::lock_guard<std::mutex> lock(HookMutex());
    return Hook() && Hook()(path, offset, len);
}

}  // namespace detail

void SetWriteFaultHookForTesting(WriteFaultHook hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

std::string ResolveNoCase(const std::string& folder, const std::string& name) {
    const std::string exact = folder + name;
    if (PathExists(exact)) return exact;
    for (const std::string& entry : ListFolder(folder))
        if (EqualsIgnoringAsciiCase(entry, name)) return folder + entry;
    return exact;
}

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    // Make every prefix that ends just before a separator, then the whole path;
    // prefixes that already exist or cannot be made (a drive, a share) are
    // passed over, and only the final folder's existence decides.
    for (size_t i = 1; i < path.size(); ++i) {
        if (!IsSeparator(path[i]) || IsSeparator(path[i - 1])) continue;
        const std::string prefix = path.substr(0, i);
        if (!IsDirectory(prefix)) CreateFolder(prefix);
    }
    if (!IsDirectory(path)) CreateFolder(path);
    return IsDirectory(path);
}

}  // namespace morvex
