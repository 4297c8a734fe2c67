/*
 * Drives a FaceStore through opening and reopening a game directory, and tells by file name
 * whether a path or a folder is the game's. Both openings leave the file work to the store and
 * gather its answers into a report. Opening lets go of the old files first, while reopening stages
 * the new files beside the held ones, so that a refusal only has to drop what was staged. The name
 * tests need no store.
 */
#include "facedata/GameDirectory.h"

#include <algorithm>
#include <cctype>

#include "platform/Paths.h"

namespace morvex {

OpenReport OpenGameDirectory(FaceStore& store, const std::filesystem::path& gameDir) {
    OpenReport report;
    report.gameDir = gameDir;
    store.CloseFiles();
    store.DiscardChanges();
    store.LockFiles(gameDir);
    // Done before the check, so that sizes, headers and counts are judged on the files as the
    // completed save leaves them.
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

ReopenReport ReopenGameDirectory(FaceStore& store, const std::vector<OutsideChange>& alsoKept) {
    ReopenReport report;
    report.files = store.CompareWithDisk();
    report.open.gameDir = store.GameDir();
    // Read before the staged files are taken: CheckHeldFiles overwrites the store's counts, and
    // ReloadKeepingChanges needs the old ones to find the first slot that shifted.
    const int oldBase = store.BaseCount(), oldExpansion = store.ExpansionCount();
    store.StageFilesNowThere();
    int base = 0, expansion = 0;
    const CheckResult staged = store.CheckStagedFiles(&base, &expansion);
    report.open.baseFaces = base;
    report.open.expansionFaces = expansion;
    if (!staged.baseOpened) {
        store.DropStagedFiles();
        report.open.check = staged;
        report.refusal = ReopenRefusal::BaseUnavailable;
        return report;
    }
    report.movedFaces = store.FacesMovedByCounts(base, expansion, alsoKept);
    if (!report.movedFaces.empty()) {
        store.DropStagedFiles();
        report.open.check = staged;
        report.refusal = ReopenRefusal::FacesMoved;
        return report;
    }
    store.TakeStagedFiles();
    if (store.HasKeptJournal()) {
        report.open.journal = store.SetAsideKeptJournal();
        report.keptJournalSetAside = report.open.journal.state == JournalState::SetAside;
    } else {
        report.open.journal = store.CompleteInterruptedSave();
    }
    // Completing a save may have written to the files since the staged check, and unlike that one
    // this check leaves its counts in the store.
    report.open.check = store.CheckHeldFiles();
    report.outside = store.ReloadKeepingChanges(oldBase, oldExpansion, alsoKept);
    report.reopened = report.open.opened = true;
    report.open.baseFaces = store.BaseCount();
    report.open.expansionFaces = store.ExpansionCount();
    report.countsChanged = report.open.baseFaces != oldBase || report.open.expansionFaces != oldExpansion;
    return report;
}

bool IsGameFileName(const std::filesystem::path& path) {
    std::string name = PathText(path.filename());
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
    auto same = [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); };
    for (std::string_view game : kFaceFileNames)
        if (name.size() == game.size() && std::equal(name.begin(), name.end(), game.begin(), same)) return true;
    return false;
}

bool HoldsAnyGameFile(const std::filesystem::path& folder) {
    for (std::string_view name : kFaceFileNames)
        if (PathExists(ResolveNoCase(folder, std::string(name)))) return true;
    return false;
}

}  // namespace morvex
