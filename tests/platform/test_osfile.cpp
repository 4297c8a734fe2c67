// The POSIX file layer: share-mode emulation, read-only fallback, positioned
// reads and writes, whole-file copies, folders and case-insensitive names.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/OsFile.h"
#include "platform/OsFileInternal.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

using test::TempDir;

std::string MakeFile(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    test::WriteBytes(dir.Path() / name, bytes);
    return dir.Folder() + name;
}

struct ShareCase {
    OpenMode holder;
    OpenMode second;
    bool secondOpens;
};

TEST(OsFileShare, SecondOpenFollowsTheHoldersShareMode) {
    const ShareCase cases[] = {
        {OpenMode::Working, OpenMode::Working, false},
        {OpenMode::Working, OpenMode::CheckRead, false},
        {OpenMode::Working, OpenMode::ReadShared, true},
        {OpenMode::CheckRead, OpenMode::CheckRead, true},
        {OpenMode::CheckRead, OpenMode::Working, false},
        {OpenMode::ReadShared, OpenMode::Working, true},
    };
    TempDir dir;
    const std::string path = MakeFile(dir, "G_FaceT.S9", {1, 2, 3, 4});
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(int(c.holder) * 10 + int(c.second));
        OsFile holder, second;
        ASSERT_TRUE(holder.Open(path, c.holder));
        EXPECT_EQ(second.Open(path, c.second), c.secondOpens);
        EXPECT_EQ(second.IsOpen(), c.secondOpens);
        holder.Close();
        EXPECT_TRUE(second.Open(path, c.second)) << "the lock ends with the holder";
    }
}

TEST(OsFileOpen, WorkingOpensOnlyExistingRegularFiles) {
    TempDir dir;
    OsFile file;
    EXPECT_FALSE(file.Open(dir.Folder() + "missing.S9", OpenMode::Working));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.S9"));
    EXPECT_FALSE(file.Open(dir.SubFolder("G_FaceL.S9"), OpenMode::Working));
    EXPECT_FALSE(file.Open(dir.SubFolder("G_FaceS.S9"), OpenMode::CheckRead));
    EXPECT_FALSE(file.Open("", OpenMode::CheckRead));
    EXPECT_FALSE(file.IsOpen());
}

TEST(OsFileIo, ReadsCountWhatWasThereAndWritesLandAtTheirOffset) {
    TempDir dir;
    const std::string path = MakeFile(dir, "f", {0, 1, 2, 3, 4, 5});
    OsFile file;
    ASSERT_TRUE(file.Open(path, OpenMode::Working));
    EXPECT_TRUE(file.IsWritable());
    EXPECT_EQ(file.Size(), 6);
    uint8_t buffer[8] = {};
    EXPECT_EQ(file.ReadAt(4, buffer, 8), 2);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(file.ReadAt(6, buffer, 8), 0);
    EXPECT_EQ(file.ReadAt(-1, buffer, 1), -1);
    const uint8_t data[2] = {0xA1, 0xA2};
    EXPECT_TRUE(file.WriteAt(2, data, 2));
    EXPECT_TRUE(file.Flush());
    file.Close();
    EXPECT_EQ(test::ReadBytes(dir.Path() / "f"), (std::vector<uint8_t>{0, 1, 0xA1, 0xA2, 4, 5}));

    OsFile reader;
    ASSERT_TRUE(reader.Open(path, OpenMode::ReadShared));
    EXPECT_FALSE(reader.IsWritable());
    EXPECT_FALSE(reader.WriteAt(0, data, 2));
}

TEST(OsFileIo, FaultHookFailsWritesAndLeavesTheFileAlone) {
    TempDir dir;
    const std::string path = MakeFile(dir, "f", {0, 1, 2, 3});
    OsFile file;
    ASSERT_TRUE(file.Open(path, OpenMode::Working));
    const uint8_t data[2] = {9, 9};
    {
        test::WriteRecorder failing("f");
        EXPECT_FALSE(file.WriteAt(1, data, 2));
        ASSERT_EQ(failing.writes.size(), 1u);
        EXPECT_EQ(failing.writes[0].offset, 1);
        EXPECT_EQ(failing.writes[0].len, 2u);
    }
    EXPECT_EQ(test::ReadBytes(dir.Path() / "f"), (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_TRUE(file.WriteAt(1, data, 2)) << "no hook, no fault";

    OsFile made;
    ASSERT_TRUE(made.Open(dir.Folder() + "new", OpenMode::CreateWrite));
    test::WriteRecorder failing("new");
    EXPECT_FALSE(made.Append(data, 2));
}

TEST(OsFileCopy, CopyReplacesTheTargetWholeAndRefusesCopyingOntoItself) {
    TempDir dir;
    std::vector<uint8_t> content(3 << 20);  // several copy buffers
    for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 31 + i / 4096);
    const std::string source = MakeFile(dir, "source", content);
    const std::string target = MakeFile(dir, "target", std::vector<uint8_t>(content.size() + 100, 0xFF));

    OsFile holder;  // the store holding the source for working does not stop the copy
    ASSERT_TRUE(holder.Open(source, OpenMode::Working));
    EXPECT_TRUE(CopyWholeFile(source, target));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "target"), content);

    EXPECT_FALSE(CopyWholeFile(source, source));
    EXPECT_FALSE(CopyWholeFile(dir.Folder() + "./source", source));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "source"), content);
    EXPECT_FALSE(CopyWholeFile(dir.Folder() + "missing", target));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "target"), content) << "a failed copy leaves the target";
}

TEST(OsFileFolders, FolderAndFileCalls) {
    TempDir dir;
    const std::string nested = dir.Folder() + "a/b/c/";
    EXPECT_TRUE(CreateFolders(nested));
    EXPECT_TRUE(IsDirectory(nested));
    EXPECT_TRUE(CreateFolders(nested)) << "existing is fine";
    EXPECT_FALSE(CreateFolder(dir.Folder() + "a"));
    EXPECT_FALSE(CreateFolder(dir.Folder() + "missing/x"));

    MakeFile(dir, "one", {1});
    MakeFile(dir, "two", {2, 2});
    EXPECT_FALSE(CreateFolders(dir.Folder() + "one/sub"));
    EXPECT_EQ(ListFolder(dir.Folder()), (std::vector<std::string>{"a", "one", "two"}));
    EXPECT_TRUE(ListFolder(dir.Folder() + "missing/").empty());

    EXPECT_TRUE(ReplaceFile(dir.Folder() + "two", dir.Folder() + "one"));
    EXPECT_FALSE(PathExists(dir.Folder() + "two"));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "one"), (std::vector<uint8_t>{2, 2}));
    EXPECT_TRUE(RemoveFile(dir.Folder() + "one"));
    EXPECT_FALSE(RemoveFile(dir.Folder() + "one"));
    EXPECT_FALSE(PathExists(""));

    const std::string exe = ExecutablePath();
    EXPECT_TRUE(PathExists(exe));
    EXPECT_FALSE(IsDirectory(exe));
}

// Case-sensitive names and a file mode that refuses writing are POSIX matters;
// the Windows layer has its own tests of these.
#ifndef _WIN32
TEST(OsFileOpen, WorkingFallsBackToReadOnlyWhenTheFileRefusesWriting) {
    TempDir dir;
    const std::string path = MakeFile(dir, "D_FacPnt.S9", {7, 8});
    test::ReadOnlyFile readOnly(dir.Path() / "D_FacPnt.S9");
    if (!readOnly.Works()) GTEST_SKIP() << "this machine cannot make a file refuse writing";
    OsFile file;
    ASSERT_TRUE(file.Open(path, OpenMode::Working));
    EXPECT_FALSE(file.IsWritable());
    uint8_t bytes[2] = {};
    EXPECT_EQ(file.ReadAt(0, bytes, 2), 2);
    EXPECT_EQ(bytes[1], 8);
    const uint8_t zero[2] = {0, 0};
    EXPECT_FALSE(file.WriteAt(0, zero, 2));
    OsFile checker;
    EXPECT_FALSE(checker.Open(path, OpenMode::CheckRead)) << "still held for working";
}

TEST(OsFileLocks, OnlyALockHeldByAnotherRefusesTheFile) {
    for (int error : {EWOULDBLOCK, EAGAIN}) EXPECT_TRUE(detail::LockErrorRefusesFile(error)) << error;
    for (int error : {ENOLCK, EOPNOTSUPP, EINVAL, EBADF, EINTR}) EXPECT_FALSE(detail::LockErrorRefusesFile(error)) << error;
}

TEST(OsFileNames, ResolveNoCasePrefersTheExactNameThenAnyCase) {
    TempDir dir;
    const std::string folder = dir.Folder();
    MakeFile(dir, "g_facel.s9", {1});
    MakeFile(dir, "G_FaceS.S9", {1});
    MakeFile(dir, "g_faces.s9", {1});
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"G_FaceL.S9", folder + "g_facel.s9"},
        {"G_FaceS.S9", folder + "G_FaceS.S9"},
        {"G_FaceT.S9", folder + "G_FaceT.S9"},  // nothing matches: unchanged
        {"G_FaceL.S", folder + "G_FaceL.S"},    // the whole name must match
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveNoCase(folder, c.name), c.expected) << c.name;
    EXPECT_EQ(ResolveNoCase(folder + "missing/", "x"), folder + "missing/x");
}

TEST(OsFileNames, EmptyFolderMeansTheCurrentDirectory) {
    TempDir dir;
    MakeFile(dir, "d_facpnt.s9", {1, 2});
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::string resolved = ResolveNoCase("", "D_FacPnt.S9");
    OsFile file;
    const bool opened = file.Open(resolved, OpenMode::Working);
    file.Close();
    std::filesystem::current_path(previous);
    EXPECT_EQ(resolved, "d_facpnt.s9");
    EXPECT_TRUE(opened);
}

#endif  // !_WIN32

}  // namespace
}  // namespace morvex
