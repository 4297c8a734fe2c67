#include "facedata/GameFileLock.h"

#include <chrono>
#include <thread>

namespace morvex {
namespace {

// Tries and the wait between them: a holder that is only starting lets go
// within this, one that works on the files keeps them longer.
constexpr int kLockTries = 5;
constexpr std::chrono::milliseconds kLockWait{40};

// A held file that is one of the game files taken before it is not held by
// another program: it is that file under a second name.
void NoteSameFile(const std::filesystem::path& path, const std::array<OsFile, kFaceFileCount>& files, int at,
                  GameFileLock& lock) {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity) return;
    for (int i = 0; i < at; ++i)
        if (files[size_t(i)].IsOpen() && files[size_t(i)].Identity() == identity) lock.sameAs[size_t(at)] = i;
}

}  // namespace

GameFileLock TakeGameFiles(const std::filesystem::path& gameDir, std::array<OsFile, kFaceFileCount>& files) {
    GameFileLock lock;
    for (int tries = 1;; ++tries) {
        const bool last = tries == kLockTries;
        lock.failures.fill(OpenFailure::None);
        lock.sameAs.fill(-1);
        bool heldElsewhere = false;
        for (int i = 0; i < kFaceFileCount && !heldElsewhere; ++i) {
            OsFile& file = files[size_t(i)];
            const std::filesystem::path path = ResolveNoCase(gameDir, std::string(FaceFileName(FaceFileId(i))));
            if (file.Open(path, OpenMode::Working)) continue;
            lock.failures[size_t(i)] = file.LastFailure();
            if (lock.failures[size_t(i)] != OpenFailure::Held) continue;
            NoteSameFile(path, files, i, lock);
            // A second name of a file held here stays so: no wait mends it.
            if (lock.sameAs[size_t(i)] >= 0) {
                lock.failures[size_t(i)] = OpenFailure::Other;
                continue;
            }
            heldElsewhere = !last;
        }
        if (!heldElsewhere) return lock;
        for (OsFile& file : files) file.Close();
        std::this_thread::sleep_for(kLockWait);
    }
}

}  // namespace morvex
