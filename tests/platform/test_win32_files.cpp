// What only the Windows file layer does: mandatory share modes while the
// store holds the game files, the read-only attribute, and folder names
// outside the ANSI code page.
#ifdef _WIN32

#include <windows.h>
// <windows.h> maps ReplaceFile to ReplaceFileA/W; ours is a plain function.
#undef ReplaceFile

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "platform/Paths.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

using test::TempDir;

// Runs the file layer and FaceStore against real Windows rules: files held by a store, the
// read-only attribute, and names that need UTF-16. The HeldGameFiles tests share a fixture whose
// store keeps the game files open, and try to reach them from a second OsFile or store. The other
// tests build their own folder. Paths travel as UTF-8 in std::string, which Utf8 makes from u8
// literals, and std::filesystem serves as an independent check.
std::string Utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

std::filesystem::path GameFilePath(const std::filesystem::path& folder, FaceFileId id) { return folder / FaceFileName(id); }

class HeldGameFiles : public ::testing::Test {
protected:
    // CheckFiles runs first and OpenFiles then takes the files for working. All of them must be
    // writable before a test starts, so that a later refusal comes from sharing and not from a
    // read-only fallback.
    void SetUp() override {
        test::MakeGameDir(dir.Path());
        ASSERT_TRUE(holder.Initialize());
        ASSERT_TRUE(holder.CheckFiles(dir.Folder()).baseOpened);
        holder.OpenFiles(dir.Folder());
        for (int id = 0; id < kFaceFileCount; ++id) ASSERT_TRUE(holder.IsFileWritable(FaceFileId(id)));
    }
    // Declared before holder and so destroyed after it: Windows does not normally delete a file
    // that is still open.
    TempDir dir;
    FaceStore holder;
};

TEST_F(HeldGameFiles, SecondWorkingOrCheckOpenIsRefusedAsSharingViolation) {
    const std::filesystem::path large = GameFilePath(dir.Folder(), FaceFileId::BaseLarge);
    for (OpenMode mode : {OpenMode::Working, OpenMode::CheckRead}) {
        OsFile second;
        const bool opened = second.Open(large, mode);
        const DWORD error = GetLastError();
        EXPECT_FALSE(opened);
        EXPECT_EQ(error, DWORD(ERROR_SHARING_VIOLATION));
    }
}

// What another program meets while the store holds the game files: the
// files are opened without sharing their removal or writing, so a new file
// renamed over one, and a write in place, are refused as "in use". Looking
// at a file's stamp is never refused.
TEST_F(HeldGameFiles, AnotherProgramCanNeitherReplaceNorRewriteAHeldFile) {
    const std::filesystem::path small = test::GameFile(dir.Path(), FaceFileId::BaseSmall);
    const std::vector<uint8_t> before = test::ReadBytes(small);
    const std::filesystem::path fresh = dir.Path() / "G_FaceS.new";
    test::WriteBytes(fresh, std::vector<uint8_t>(before.size(), 1));

    EXPECT_FALSE(MoveFileExW(fresh.c_str(), small.c_str(), MOVEFILE_REPLACE_EXISTING));
    const DWORD renameError = GetLastError();
    EXPECT_TRUE(renameError == ERROR_SHARING_VIOLATION || renameError == ERROR_ACCESS_DENIED) << renameError;
    HANDLE writer = CreateFileW(small.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD writeError = GetLastError();
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_EQ(writeError, DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileW(small.c_str()));

    EXPECT_EQ(test::ReadBytes(small), before);
    EXPECT_TRUE(StampOf(small));
    EXPECT_FALSE(holder.CompareWithDisk().Any());
}

TEST_F(HeldGameFiles, CheckByAnotherStoreCannotOpenTheBaseArchives) {
    FaceStore other;
    ASSERT_TRUE(other.Initialize());
    const CheckResult result = other.CheckFiles(dir.Folder());
    EXPECT_FALSE(result.baseOpened);
    // Files that could not be opened are not reported as having the wrong format.
    EXPECT_FALSE(result.formatMismatch);
    EXPECT_EQ(other.FaceCount(), 0);
}

TEST_F(HeldGameFiles, SharedReaderAndCopyStillGetTheBytes) {
    const std::filesystem::path tiny = GameFilePath(dir.Folder(), FaceFileId::BaseTiny);
    OsFile reader;
    ASSERT_TRUE(reader.Open(tiny, OpenMode::ReadShared));
    uint8_t pixel = 0;
    ASSERT_EQ(reader.ReadAt(RecordPixelOffset(FaceSize::Tiny, 3), &pixel, 1), 1);
    EXPECT_EQ(pixel, test::PatternPixel(FaceSize::Tiny, 3, 0));

    const std::filesystem::path copy = dir.Folder() / "copy.S9";
    ASSERT_TRUE(CopyWholeFile(tiny, copy));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "copy.S9"), test::ReadBytes(dir.Path() / "G_FaceT.S9"));
}

TEST(Win32ReadOnlyAttribute, WorkingOpenFallsBackToReading) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "D_FacPnt.S9";
    test::WritePointFile(file, FaceSet::Base, kBaseFaceCount);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    // Wine run as root keeps writing such files as the Unix root may.
    HANDLE probe = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "the read-only attribute does not stop writing here";
    }

    OsFile working;
    ASSERT_TRUE(working.Open(file, OpenMode::Working));
    EXPECT_FALSE(working.IsWritable());
    const uint8_t point[2] = {1, 2};
    EXPECT_FALSE(working.WriteAt(0, point, sizeof point));
    uint8_t first[2] = {};
    EXPECT_EQ(working.ReadAt(0, first, sizeof first), 2);
    working.Close();

    EXPECT_FALSE(OsFile().Open(file, OpenMode::CreateWrite));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A game directory and a backup folder whose names the ANSI code page of
// most systems cannot spell.
TEST(Win32WidePaths, FoldersOutsideTheCodePageWork) {
    TempDir dir;
    const std::string name = Utf8(u8"三國志 头像 Ærø");
    const std::filesystem::path game = dir.Folder() / PathFromText(name);
    ASSERT_TRUE(CreateFolder(game));
    EXPECT_FALSE(CreateFolder(game));
    EXPECT_TRUE(IsDirectory(game));
    // The folder carries the real UTF-16 name, not a code page's guess at it.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / std::filesystem::path(u8"三國志 头像 Ærø")));
    const std::vector<std::string> entries = ListFolder(dir.Folder());
    EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end());

    test::MakeGameDir(dir.Path() / std::filesystem::path(u8"三國志 头像 Ærø"));
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    const CheckResult result = store.CheckFiles(game);
    EXPECT_TRUE(result.baseOpened);
    EXPECT_FALSE(result.formatMismatch);
    EXPECT_EQ(store.FaceCount(), kSlotCount);
    store.OpenFiles(game);
    EXPECT_TRUE(store.IsFileWritable(FaceFileId::BaseLarge));
    store.CloseFiles();

    const std::filesystem::path backup = dir.Folder() / PathFromText(Utf8(u8"备份-Ω"));
    ASSERT_TRUE(CreateFolder(backup));
    ASSERT_TRUE(CopyWholeFile(GameFilePath(game, FaceFileId::BaseSmall), backup / "G_FaceS.S9"));
    OsFile copy;
    ASSERT_TRUE(copy.Open(backup / "G_FaceS.S9", OpenMode::CheckRead));
    EXPECT_EQ(copy.Size(), ExpectedArchiveBytes(FaceSet::Base, FaceSize::Small));
    // The path is the name the text spells, both ways.
    EXPECT_EQ(PathText(backup.filename()), Utf8(u8"备份-Ω"));

    const std::filesystem::path made = backup / PathFromText(Utf8(u8"新.bmp"));
    OsFile created;
    ASSERT_TRUE(created.Open(made, OpenMode::CreateWrite));
    ASSERT_TRUE(created.Append("BM", 2));
    created.Close();
    EXPECT_TRUE(PathExists(made));
    EXPECT_TRUE(ReplaceFile(made, backup / PathFromText(Utf8(u8"旧.bmp"))));
    EXPECT_FALSE(PathExists(made));
    EXPECT_TRUE(RemoveFile(backup / PathFromText(Utf8(u8"旧.bmp"))));
}

TEST(Win32WidePaths, CaseInsensitiveNamesResolveAsGiven) {
    TempDir dir;
    test::WritePointFile(dir.Path() / "D_FacPnt.S9", FaceSet::Base, 1);
    // The file system matches any case, so the name asked for is the answer.
    EXPECT_EQ(ResolveNoCase(dir.Folder(), "d_facpnt.s9"), dir.Folder() / "d_facpnt.s9");
    OsFile file;
    EXPECT_TRUE(file.Open(ResolveNoCase(dir.Folder(), "d_facpnt.s9"), OpenMode::CheckRead));
}

TEST(Win32WidePaths, BytesThatAreNotUtf8OrHoldNulOpenNothing) {
    TempDir dir;
    test::WritePointFile(dir.Path() / "D_FacPnt.S9", FaceSet::Base, 1);
    const std::string folder = FolderText(dir.Folder());
    EXPECT_TRUE(PathFromText("\xB6\xFE.S9").empty());
    OsFile file;
    EXPECT_FALSE(file.Open(PathFromText(folder + "D_FacPnt.S9" + std::string(1, '\0') + "x"), OpenMode::CheckRead));
    EXPECT_FALSE(file.Open(PathFromText(folder + "\xB6\xFE.S9"), OpenMode::CreateWrite));
    EXPECT_FALSE(CreateFolder(PathFromText(folder + "\xC0\xAF")));
    EXPECT_EQ(ListFolder(dir.Folder()).size(), 1u);
}

}  // namespace
}  // namespace morvex

#endif  // _WIN32
