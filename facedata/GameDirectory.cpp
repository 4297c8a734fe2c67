#include "facedata/GameDirectory.h"

#include <algorithm>
#include <cctype>

namespace morvex {

OpenReport OpenGameDirectory(FaceStore& store, const std::string& gameDir) {
    OpenReport report;
    report.gameDir = gameDir;
    store.CloseFiles();
    store.DiscardChanges();
    store.LockFiles(gameDir);
    report.journal = store.CompleteInterruptedSave();
    report.check = store.CheckHeldFiles();
    if (!report.check.baseOpened) {
        store.CloseFiles();
        return report;
    }
    store.LoadFacePoints();
    report.opened = true;
    report.baseFaces = store.BaseCount();
    report.expansionFaces = store.ExpansionCount();
    return report;
}

bool IsGameFileName(const std::string& path) {
    const size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    auto same = [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); };
    for (std::string_view game : kFaceFileNames)
        if (name.size() == game.size() && std::equal(name.begin(), name.end(), game.begin(), same)) return true;
    return false;
}

bool HoldsAnyGameFile(const std::string& folder) {
    for (std::string_view name : kFaceFileNames)
        if (PathExists(ResolveNoCase(folder, std::string(name)))) return true;
    return false;
}

}  // namespace morvex
