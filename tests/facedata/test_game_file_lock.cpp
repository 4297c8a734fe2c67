// Taking a game directory's files for working: two takers started at the
// same moment never both come away without them, and one that finds the
// files held lets go of all it took.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "facedata/GameFileLock.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

bool AnyHeld(const GameFileLock& lock) {
    return std::any_of(lock.failures.begin(), lock.failures.end(), [](OpenFailure f) { return f == OpenFailure::Held; });
}

// Two takers (as two programs: each file's lock belongs to its own open
// file) start together, again and again: one of them has every file.
TEST(GameFileLock, TwoTakersAtOnceAreNeverBothRefused) {
    test::TempDir dir;
    test::MakeSparseGameDir(dir.Path());
    int bothRefused = 0;
    for (int round = 0; round < 16; ++round) {
        std::array<std::array<OsFile, kFaceFileCount>, 2> files;
        std::array<GameFileLock, 2> locks;
        std::atomic<int> ready{0};
        auto take = [&](int who) {
            ++ready;
            while (ready.load() < 2) {
            }
            locks[size_t(who)] = TakeGameFiles(dir.Folder(), files[size_t(who)]);
        };
        std::thread other(take, 1);
        take(0);
        other.join();
        bothRefused += AnyHeld(locks[0]) && AnyHeld(locks[1]) ? 1 : 0;
        for (int who = 0; who < 2; ++who) {
            // A taker has all or, refused, nothing at all.
            const bool all = std::all_of(files[size_t(who)].begin(), files[size_t(who)].end(),
                                         [](const OsFile& f) { return f.IsOpen(); });
            EXPECT_TRUE(all || AnyHeld(locks[size_t(who)])) << round;
        }
    }
    EXPECT_EQ(bothRefused, 0);
}

// A holder that keeps the files: after its short tries a taker keeps what
// it could have and names the rest as held.
TEST(GameFileLock, FilesHeldForGoodAreNamedAsHeld) {
    test::TempDir dir;
    test::MakeSparseGameDir(dir.Path());
    OsFile holder;
    ASSERT_TRUE(holder.Open(test::GameFile(dir.Path(), FaceFileId::ExpansionLarge).string(), OpenMode::Working));
    std::array<OsFile, kFaceFileCount> files;
    const GameFileLock lock = TakeGameFiles(dir.Folder(), files);
    EXPECT_EQ(lock.failures[size_t(FaceFileId::ExpansionLarge)], OpenFailure::Held);
    EXPECT_EQ(lock.sameAs[size_t(FaceFileId::ExpansionLarge)], -1);
    EXPECT_TRUE(files[size_t(FaceFileId::BaseLarge)].IsOpen());
    EXPECT_TRUE(files[size_t(FaceFileId::ExpansionPoints)].IsOpen());
}

// A game file that is another under a second name is named as that file,
// not as held by another program.
TEST(GameFileLock, AGameFileThatIsAnotherIsNamedSo) {
    test::TempDir dir;
    test::MakeSparseGameDir(dir.Path());
    const auto points = test::GameFile(dir.Path(), FaceFileId::ExpansionPoints);
    std::filesystem::remove(points);
    std::filesystem::create_hard_link(test::GameFile(dir.Path(), FaceFileId::BasePoints), points);
    {
        std::array<OsFile, kFaceFileCount> files;
        const GameFileLock lock = TakeGameFiles(dir.Folder(), files);
        EXPECT_EQ(lock.sameAs[size_t(FaceFileId::ExpansionPoints)], int(FaceFileId::BasePoints));
        EXPECT_NE(lock.failures[size_t(FaceFileId::ExpansionPoints)], OpenFailure::Held);
    }
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    store.OpenFiles(dir.Folder());
    const CheckFailure problem = store.FileProblem(FaceFileId::ExpansionPoints);
    EXPECT_EQ(problem.problem, CheckProblem::SameFile);
    EXPECT_EQ(problem.sameAs, FaceFileId::BasePoints);
}

}  // namespace
}  // namespace morvex
