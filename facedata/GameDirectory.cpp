#include "facedata/GameDirectory.h"

namespace morvex {

OpenReport OpenGameDirectory(FaceStore& store, const std::string& gameDir) {
    OpenReport report;
    store.CloseFiles();
    store.DiscardChanges();
    store.LockFiles(gameDir);
    report.journal = store.CompleteInterruptedSave();
    report.check = store.CheckHeldFiles();
    if (report.check.baseOpened)
        store.LoadFacePoints();
    else
        store.CloseFiles();
    return report;
}

}  // namespace morvex
