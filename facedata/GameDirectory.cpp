#include "facedata/GameDirectory.h"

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

}  // namespace morvex
