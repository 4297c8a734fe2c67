// Files that are not regular files (pipes, devices, folders) where game,
// backup or journal files are expected: refused at once and named,
// never waited on. Also why an open failed, and the unique probe file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "facedata/Backup.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "facedata/SaveJournal.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(OpenFailures, SayWhyAFileDidNotOpen) {
    TempDir dir;
    test::WriteBytes(dir.Path() / "G_FaceT.S9", {1, 2, 3, 4});
    const std::filesystem::path path = dir.Folder() / "G_FaceT.S9";
    OsFile holder, second;
    // The holder stays open until the test ends, and that is what makes the next open fail as
    // Held: a CheckRead open is refused while another object has the same file open in Working
    // mode.
    ASSERT_TRUE(holder.Open(path, OpenMode::Working));
    EXPECT_EQ(holder.LastFailure(), OpenFailure::None);
    EXPECT_FALSE(second.Open(path, OpenMode::CheckRead));
    EXPECT_EQ(second.LastFailure(), OpenFailure::Held);
    // The same object is reused after its failure, so this also shows that LastFailure gives the
    // reason for the latest attempt: it has to change from Held to Missing, and then to NotAFile
    // for a folder.
    EXPECT_FALSE(second.Open(dir.Folder() / "missing", OpenMode::ReadShared));
    EXPECT_EQ(second.LastFailure(), OpenFailure::Missing);
    EXPECT_FALSE(second.Open(dir.SubFolder("folder"), OpenMode::ReadShared));
    EXPECT_EQ(second.LastFailure(), OpenFailure::NotAFile);
}

TEST(WriteProbe, LeavesNothingAndNeverMeetsAnExistingName) {
    TempDir dir;
    // Takes the obvious name beforehand. A probe that used it blindly would overwrite or delete
    // this file, which the listing and the byte 42 below would show.
    test::WriteBytes(dir.Path() / ".morvex-write-probe", {42});
    EXPECT_TRUE(CanCreateFileIn(dir.Folder()));
    EXPECT_FALSE(CanCreateFileIn(dir.Folder() / "missing"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{".morvex-write-probe"});
    EXPECT_EQ(test::ReadBytes(dir.Path() / ".morvex-write-probe"), std::vector<uint8_t>{42});

    // Both calls get the same prefix, and the first file is still there when the second is made,
    // so the names have to differ.
    const std::filesystem::path a = CreateUniqueFile(dir.Folder(), "p-"), b = CreateUniqueFile(dir.Folder(), "p-");
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_regular_file(a));
}

#ifndef _WIN32
// A test that would wait on a pipe for ever ends the test program instead.
class NoWaiting : public ::testing::Test {
protected:
    // SIGALRM ends the process by default, so an open that blocks on a pipe with no other end
    // stops the run after 30 seconds.
    void SetUp() override { ::alarm(30); }
    // Cancels the pending alarm; left running, it would go off during some later test.
    void TearDown() override { ::alarm(0); }
    static void MakePipe(const fs::path& path) {
        // mkfifo fails if the name exists, so any file there goes first. Removing a name that does
        // not exist is no error, so the helper serves both cases.
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    }
};

TEST_F(NoWaiting, APipeOrDeviceIsRefusedInEveryMode) {
    TempDir dir;
    MakePipe(dir.Path() / "pipe");
    for (OpenMode mode : {OpenMode::CheckRead, OpenMode::Working, OpenMode::ReadShared, OpenMode::CreateWrite}) {
        // A new object for each mode, so that no failure is carried over from the mode before.
        OsFile file;
        EXPECT_FALSE(file.Open(dir.Folder() / "pipe", mode)) << int(mode);
        EXPECT_EQ(file.LastFailure(), OpenFailure::NotAFile) << int(mode);
        // Unlike the pipe, this device opens without waiting, so a refusal has to come from
        // looking at what kind of file it is.
        EXPECT_FALSE(file.Open("/dev/null", mode)) << int(mode);
        EXPECT_EQ(file.LastFailure(), OpenFailure::NotAFile) << int(mode);
    }
    EXPECT_FALSE(CopyWholeFile(dir.Folder() / "pipe", dir.Folder() / "copy"));
}

TEST_F(NoWaiting, APipeForAGameFileIsNotOpened) {
    TempDir dir;
    test::MakeSparseGameDir(dir.Path());
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    // In place of a face-point file: the rest opens, the pipe does not.
    MakePipe(test::GameFile(dir.Path(), FaceFileId::BasePoints));
    // A pipe in place of the face points leaves baseOpened true, whereas one in place of the small
    // base archive makes it false at the end of this test.
    ASSERT_TRUE(store.CheckFiles(dir.Folder()).baseOpened);
    store.OpenFiles(dir.Folder());
    EXPECT_FALSE(store.IsFileOpen(FaceFileId::BasePoints));
    EXPECT_TRUE(store.IsFileOpen(FaceFileId::BaseSmall));
    // Closed before the file on disk is replaced, so that the last check meets the pipe and not an
    // archive still held open.
    store.CloseFiles();
    // In place of a base archive: the check fails.
    MakePipe(test::GameFile(dir.Path(), FaceFileId::BaseSmall));
    EXPECT_FALSE(store.CheckFiles(dir.Folder()).baseOpened);
}

TEST_F(NoWaiting, PipesAmongBackupRestoreAndJournalFilesAreSkipped) {
    TempDir dir;
    const std::filesystem::path game = dir.SubFolder("game");
    test::MakeSparseGameDir(dir.Path() / "game");

    MakePipe(dir.Path() / "game" / "D_FcPtPK.S9");
    const CopyReport backup = BackupFiles(game, dir.Folder(), 1000000000);
    // Comparing the whole list also shows that no other file failed because of the pipe.
    EXPECT_EQ(backup.failed, std::vector<std::string>{"D_FcPtPK.S9"});
    fs::remove(dir.Path() / "game" / "D_FcPtPK.S9");

    const std::filesystem::path from = dir.SubFolder("from");
    MakePipe(dir.Path() / "from" / "G_FaceT.S9");
    const std::vector<uint8_t> tiny = test::ReadBytes(dir.Path() / "game" / "G_FaceT.S9");
    const CopyReport restore = RestoreFiles(from, game);
    EXPECT_EQ(restore.failed, std::vector<std::string>{"G_FaceT.S9"});
    // The target keeps its bytes: a refused source must not leave the game file emptied or half
    // written.
    EXPECT_EQ(test::ReadBytes(dir.Path() / "game" / "G_FaceT.S9"), tiny);

    const std::filesystem::path journal = SaveJournalPath(game);
    // mkfifo does not create parent folders, so the journal's folder has to exist first.
    fs::create_directories(fs::path(journal).parent_path());
    MakePipe(journal);
    const JournalOutcome outcome = CompleteSaveJournal(game);
    EXPECT_EQ(outcome.state, JournalState::SetAside);
    fs::remove(outcome.path);
}
#endif  // !_WIN32

}  // namespace
}  // namespace morvex
