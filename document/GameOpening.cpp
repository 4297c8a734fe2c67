#include "document/GameOpening.h"

#include "facedata/SaveJournal.h"

namespace morvex {

OpenReport OpenGameDirectory(FaceStore& store, const std::string& gameDir) {
    OpenReport report;
    report.gameDir = gameDir;
    // A save cut off last time is completed before anything is read.
    report.journal = CompleteSaveJournal(gameDir);
    report.check = store.CheckFiles(gameDir);
    if (!report.check.baseOpened) return report;
    store.OpenFiles(gameDir);
    report.opened = true;
    report.baseFaces = store.BaseCount();
    report.expansionFaces = store.ExpansionCount();
    return report;
}

}  // namespace morvex
