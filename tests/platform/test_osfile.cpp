// The POSIX file layer: share-mode emulation, read-only fallback, positioned
// reads and writes, whole-file copies, folders and case-insensitive names.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/OsFile.h"
#include "platform/OsFileInternal.h"
#include "OtherProgram.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

using test::TempDir;

// Writes through Path() and hands back the same name under Folder(). Most tests pass the Folder()
// form to the code under test and read the result back through Path(), so a check doesn't depend
// on the calls it is checking.
std::filesystem::path MakeFile(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    test::WriteBytes(dir.Path() / name, bytes);
    return dir.Folder() / name;
}

// One pair of opens on the same file: holder opens first and stays open, and secondOpens says
// whether the second open then succeeds.
struct ShareCase {
    OpenMode holder;
    OpenMode second;
    bool secondOpens;
};

// Working and CheckRead shut each other out in either order, while two CheckReads share.
// ReadShared gets in beside a Working holder and doesn't keep one out.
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
    const std::filesystem::path path = MakeFile(dir, "G_FaceT.S9", {1, 2, 3, 4});
    for (const ShareCase& c : cases) {
        // Puts both modes into one number for the failure message: the holder's enum value in the
        // tens, the second's in the units.
        SCOPED_TRACE(int(c.holder) * 10 + int(c.second));
        // Fresh objects for each case. second is still open when a case ends and the next case
        // uses the same path, so the loop relies on the destructor giving up the hold.
        OsFile holder, second;
        ASSERT_TRUE(holder.Open(path, c.holder));
        EXPECT_EQ(second.Open(path, c.second), c.secondOpens);
        EXPECT_EQ(second.IsOpen(), c.secondOpens);
        holder.Close();
        // Where secondOpens is true, second is still open here, so this also opens an object again
        // without a Close in between.
        EXPECT_TRUE(second.Open(path, c.second)) << "the lock ends with the holder";
    }
}

TEST(OsFileOpen, WorkingOpensOnlyExistingRegularFiles) {
    TempDir dir;
    OsFile file;
    EXPECT_FALSE(file.Open(dir.Folder() / "missing.S9", OpenMode::Working));
    // The refused open must leave nothing behind, as an open that creates missing files would.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.S9"));
    EXPECT_FALSE(file.Open(dir.SubFolder("G_FaceL.S9"), OpenMode::Working));
    EXPECT_FALSE(file.Open(dir.SubFolder("G_FaceS.S9"), OpenMode::CheckRead));
    EXPECT_FALSE(file.Open("", OpenMode::CheckRead));
    // One object went through all five refusals, so none of them may leave it half open.
    EXPECT_FALSE(file.IsOpen());
}

TEST(OsFileIo, ReadsCountWhatWasThereAndWritesLandAtTheirOffset) {
    TempDir dir;
    const std::filesystem::path path = MakeFile(dir, "f", {0, 1, 2, 3, 4, 5});
    OsFile file;
    ASSERT_TRUE(file.Open(path, OpenMode::Working));
    EXPECT_TRUE(file.IsWritable());
    EXPECT_EQ(file.Size(), 6);
    uint8_t buffer[8] = {};
    // Six bytes, read from offset 4: only 2 of the 8 asked for are there, and 2 is returned. At
    // offset 6, the very end, the count is 0. A negative offset gives -1, so callers can tell the
    // end of the file from a failed read.
    EXPECT_EQ(file.ReadAt(4, buffer, 8), 2);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(file.ReadAt(6, buffer, 8), 0);
    EXPECT_EQ(file.ReadAt(-1, buffer, 1), -1);
    const uint8_t data[2] = {0xA1, 0xA2};
    EXPECT_TRUE(file.WriteAt(2, data, 2));
    EXPECT_TRUE(file.Flush());
    file.Close();
    // Only bytes 2 and 3 changed and the length is still 6: WriteAt overwrites in place and
    // neither inserts nor truncates.
    EXPECT_EQ(test::ReadBytes(dir.Path() / "f"), (std::vector<uint8_t>{0, 1, 0xA1, 0xA2, 4, 5}));

    OsFile reader;
    ASSERT_TRUE(reader.Open(path, OpenMode::ReadShared));
    EXPECT_FALSE(reader.IsWritable());
    EXPECT_FALSE(reader.WriteAt(0, data, 2));
}

TEST(OsFileIo, FaultHookFailsWritesAndLeavesTheFileAlone) {
    TempDir dir;
    const std::filesystem::path path = MakeFile(dir, "f", {0, 1, 2, 3});
    OsFile file;
    ASSERT_TRUE(file.Open(path, OpenMode::Working));
    const uint8_t data[2] = {9, 9};
    {
        // While this object lives, writes to "f" fail, but their offset and length are recorded.
        // The block ends its life, so the later write to the same open file goes through.
        test::WriteRecorder failing("f");
        EXPECT_FALSE(file.WriteAt(1, data, 2));
        // One WriteAt call makes one attempt: a failed write isn't tried again.
        ASSERT_EQ(failing.writes.size(), 1u);
        EXPECT_EQ(failing.writes[0].offset, 1);
        EXPECT_EQ(failing.writes[0].len, 2u);
    }
    EXPECT_EQ(test::ReadBytes(dir.Path() / "f"), (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_TRUE(file.WriteAt(1, data, 2)) << "no hook, no fault";

    // Append on a newly created file has to pass through the same fault hook as WriteAt.
    OsFile made;
    ASSERT_TRUE(made.Open(dir.Folder() / "new", OpenMode::CreateWrite));
    test::WriteRecorder failing("new");
    EXPECT_FALSE(made.Append(data, 2));
}

TEST(OsFileCopy, CopyReplacesTheTargetWholeAndRefusesCopyingOntoItself) {
    TempDir dir;
    std::vector<uint8_t> content(3 << 20);  // several copy buffers
    // i * 31 alone repeats every 256 bytes, so i / 4096 adds one more per 4096-byte block: byte 0
    // is 0, byte 4096 is 1. A block written twice, or swapped with its neighbour, then shows in
    // the comparison.
    for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 31 + i / 4096);
    const std::filesystem::path source = MakeFile(dir, "source", content);
    // The target starts 100 bytes longer than the source and filled with 0xFF, so a copy that
    // overwrites without cutting the old end off would leave a tail and fail the comparison.
    const std::filesystem::path target = MakeFile(dir, "target", std::vector<uint8_t>(content.size() + 100, 0xFF));

    OsFile holder;  // the store holding the source for working does not stop the copy
    ASSERT_TRUE(holder.Open(source, OpenMode::Working));
    EXPECT_TRUE(CopyWholeFile(source, target));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "target"), content);

    EXPECT_FALSE(CopyWholeFile(source, source));
    // The same file spelled another way: comparing the path texts would miss it. Emptying the
    // target first would then destroy the source, which the next check rules out.
    EXPECT_FALSE(CopyWholeFile(dir.Folder() / "./source", source));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "source"), content);
    // The missing source has to be noticed before the target is emptied, since the target must
    // still hold the earlier copy.
    EXPECT_FALSE(CopyWholeFile(dir.Folder() / "missing", target));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "target"), content) << "a failed copy leaves the target";
}

// A backup copies into new files only: anything under the name (a file, a
// link, even a dangling one) is refused and left as it was, and a copy cut
// short leaves nothing under the name.
TEST(OsFileCopy, CopyIntoANewFileNeverTakesAnEntryThatIsThere) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::vector<uint8_t> content(100000, 0x42);
    const std::filesystem::path source = MakeFile(dir, "source", content);
    EXPECT_TRUE(CopyWholeFile(source, dir.Folder() / "fresh", OpenMode::CreateNew));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "fresh"), content);

    const std::vector<uint8_t> other{7, 7, 7};
    MakeFile(dir, "other", other);
    EXPECT_FALSE(CopyWholeFile(source, dir.Folder() / "other", OpenMode::CreateNew));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "other"), other);
#ifndef _WIN32  // symbolic links need a privilege on Windows; its reparse points are refused alike
    // One link leads to a file with known bytes, the other to a name that doesn't exist. Following
    // the first would overwrite "other", following the second would create "nowhere"; both are
    // checked below.
    fs::create_symlink(dir.Path() / "other", dir.Path() / "link");
    fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling");
    for (const char* name : {"link", "dangling"}) {
        EXPECT_FALSE(CopyWholeFile(source, dir.Folder() / name, OpenMode::CreateNew)) << name;
        // is_symlink looks at the entry itself, so this also catches a copy that removed the link
        // and put a regular file in its place.
        EXPECT_TRUE(fs::is_symlink(dir.Path() / name)) << name;
    }
    EXPECT_EQ(test::ReadBytes(dir.Path() / "other"), other);
    EXPECT_FALSE(fs::exists(dir.Path() / "nowhere"));
#endif
    {
        test::WriteRecorder failing("cut");
        EXPECT_FALSE(CopyWholeFile(source, dir.Folder() / "cut", OpenMode::CreateNew));
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "cut")) << "no part of a copy is left";
}

TEST(OsFileFolders, FolderAndFileCalls) {
    TempDir dir;
    const std::filesystem::path nested = dir.Folder() / "a/b/c/";
    EXPECT_TRUE(CreateFolders(nested));
    EXPECT_TRUE(IsDirectory(nested));
    EXPECT_TRUE(CreateFolders(nested)) << "existing is fine";
    // CreateFolder makes a single level: it fails on a name already taken and on a missing parent,
    // where CreateFolders accepts existing folders and makes the parents.
    EXPECT_FALSE(CreateFolder(dir.Folder() / "a"));
    EXPECT_FALSE(CreateFolder(dir.Folder() / "missing/x"));

    MakeFile(dir, "one", {1});
    MakeFile(dir, "two", {2, 2});
    // A regular file in the middle of the path can't become a folder, so this fails even though
    // CreateFolders accepts what exists.
    EXPECT_FALSE(CreateFolders(dir.Folder() / "one/sub"));
    // The order counts in this comparison, and only direct entries are listed: b and c inside a
    // don't appear.
    EXPECT_EQ(ListFolder(dir.Folder()), (std::vector<std::string>{"a", "one", "two"}));
    EXPECT_TRUE(ListFolder(dir.Folder() / "missing/").empty());

    // The first path moves onto the second: "two" is gone afterwards and "one" holds its two
    // bytes.
    EXPECT_TRUE(ReplaceFile(dir.Folder() / "two", dir.Folder() / "one"));
    EXPECT_FALSE(PathExists(dir.Folder() / "two"));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "one"), (std::vector<uint8_t>{2, 2}));
    EXPECT_TRUE(RemoveFile(dir.Folder() / "one"));
    // Removing a file that is already gone reports false, not success.
    EXPECT_FALSE(RemoveFile(dir.Folder() / "one"));
    EXPECT_FALSE(PathExists(""));

    const std::filesystem::path exe = ExecutablePath();
    EXPECT_TRUE(PathExists(exe));
    EXPECT_FALSE(IsDirectory(exe));
}

// Output files: a new one is made; an existing one is replaced only when it
// is a plain file of one name that no OsFile holds for working; CreateNew
// takes no existing entry at all. Whatever is refused stays as it was, and
// nothing is written through a link.
TEST(OsFileCreate, OutputFilesNeverReachThroughALinkOrOverAHeldFile) {
    namespace fs = std::filesystem;
    // What stands under the output name before the open under test.
    enum class Before { Nothing, PlainFile, HardLink, HeldFile, Folder, SymbolicLink, DanglingLink };
    struct Case {
        const char* what;
        Before before;
        bool posixOnly;  // symbolic links need privileges on Windows
        OpenFailure createWrite;  // None: opens
        OpenFailure createNew;
    };
    const Case cases[] = {
        {"no file", Before::Nothing, false, OpenFailure::None, OpenFailure::None},
        {"a plain file", Before::PlainFile, false, OpenFailure::None, OpenFailure::Exists},
        {"a hard link to another file", Before::HardLink, false, OpenFailure::Protected, OpenFailure::Exists},
        {"a file held for working", Before::HeldFile, false, OpenFailure::Protected, OpenFailure::Exists},
        {"a folder", Before::Folder, false, OpenFailure::NotAFile, OpenFailure::Exists},
        {"a symbolic link to another file", Before::SymbolicLink, true, OpenFailure::Protected, OpenFailure::Exists},
        {"a dangling symbolic link", Before::DanglingLink, true, OpenFailure::Protected, OpenFailure::Exists},
    };
    const std::vector<uint8_t> other = {7, 7, 7};
    for (const Case& c : cases) {
#ifdef _WIN32
        if (c.posixOnly) continue;
#endif
        for (OpenMode mode : {OpenMode::CreateWrite, OpenMode::CreateNew}) {
            SCOPED_TRACE(std::string(c.what) + (mode == OpenMode::CreateNew ? ", new only" : ""));
            // A new directory for each mode too, so the file made by the CreateWrite round can't
            // stand in the way of the CreateNew round.
            TempDir dir;
            const fs::path out = dir.Path() / "000T.bmp";
            // The file the links lead to. It is compared after every case, including those without
            // a link.
            const fs::path target = dir.Path() / "G_FaceT.S9";
            test::WriteBytes(target, other);
            // Declared outside the switch so that the hold taken in the HeldFile case lasts
            // through the open under test.
            OsFile holder;
            switch (c.before) {
                case Before::Nothing: break;
                case Before::PlainFile: test::WriteBytes(out, {1, 2, 3, 4, 5}); break;
                case Before::HardLink: fs::create_hard_link(target, out); break;
                case Before::HeldFile:
                    test::WriteBytes(out, other);
                    ASSERT_TRUE(holder.Open(out.string(), OpenMode::Working));
                    break;
                case Before::Folder: fs::create_directory(out); break;
                case Before::SymbolicLink: fs::create_symlink(target, out); break;
                case Before::DanglingLink: fs::create_symlink(dir.Path() / "elsewhere", out); break;
            }
            OpenFailure expected = mode == OpenMode::CreateNew ? c.createNew : c.createWrite;
#ifdef _WIN32
            // Windows' share mode turns the second writer away before any check.
            if (c.before == Before::HeldFile && mode == OpenMode::CreateWrite) expected = OpenFailure::Held;
#endif
            OsFile file;
            const bool opened = file.Open(out.string(), mode);
            EXPECT_EQ(opened, expected == OpenFailure::None);
            EXPECT_EQ(file.LastFailure(), expected);
            if (opened) {
                // An open that succeeds had either nothing or a plain file before it, and only the
                // plain file counts as replaced.
                EXPECT_EQ(file.ReplacedExisting(), c.before == Before::PlainFile);
                EXPECT_EQ(file.Size(), 0) << "a replaced file starts empty";
                EXPECT_TRUE(file.Append("BM", 2));
                file.Close();
                // In the plain file case five bytes stood here before; leftovers would show as B,
                // M, 3, 4, 5.
                EXPECT_EQ(test::ReadBytes(out), (std::vector<uint8_t>{'B', 'M'}));
            }
            // A hard link shares its contents with the target, so emptying the output before
            // looking at its link count would show up here.
            EXPECT_EQ(test::ReadBytes(target), other) << "the other file is untouched";
            EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere")) << "a dangling link leads to no new file";
        }
    }
}

// The steps build on each other's file. Refused means an existing entry wasn't taken and is left
// alone; Failed means the file couldn't be made or written whole.
TEST(OsFileCreate, WholeFilesSayWhatTheyDid) {
    TempDir dir;
    const std::filesystem::path path = dir.Folder() / "sheet.png";
    EXPECT_EQ(WriteWholeFile(path, "ab", 2, OpenMode::CreateWrite), WriteResult::Created);
    EXPECT_EQ(WriteWholeFile(path, "cde", 3, OpenMode::CreateWrite), WriteResult::Replaced);
    EXPECT_EQ(test::ReadBytes(dir.Path() / "sheet.png"), (std::vector<uint8_t>{'c', 'd', 'e'}));
    EXPECT_EQ(WriteWholeFile(path, "f", 1, OpenMode::CreateNew), WriteResult::Refused);
    OsFile holder;
    ASSERT_TRUE(holder.Open(path, OpenMode::Working));
    EXPECT_EQ(WriteWholeFile(path, "g", 1, OpenMode::CreateWrite), WriteResult::Refused) << "held for working";
    holder.Close();
    {
        test::WriteRecorder failing("sheet.png");
        EXPECT_EQ(WriteWholeFile(path, "h", 1, OpenMode::CreateWrite), WriteResult::Failed);
    }
    // The failed write was replacing an existing file, and that one isn't brought back: after
    // Failed, neither old nor new contents remain under the name.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "sheet.png")) << "a file cut short is removed";
    EXPECT_EQ(WriteWholeFile(dir.Folder() / "missing/x", "i", 1, OpenMode::CreateWrite), WriteResult::Failed);
}

TEST(OsFileIo, FlushFaultHookFailsFlushesOfWrittenFiles) {
    TempDir dir;
    const std::filesystem::path path = MakeFile(dir, "G_FaceS.S9", {0, 1});
    OsFile file;
    ASSERT_TRUE(file.Open(path, OpenMode::Working));
    // The hook is set for the whole process and picks files by a part of their path, because the
    // temporary directory in front of the name varies. Returning true makes the flush fail.
    SetFlushFaultHookForTesting([](const std::filesystem::path& file) {
        const std::string p = PathText(file);
        return p.find("G_FaceS.S9") != std::string::npos;
    });
    EXPECT_FALSE(file.Flush());
    // Without this the hook would stay for later tests. The check above is an EXPECT, which
    // carries on after a failure, so this line is reached either way.
    SetFlushFaultHookForTesting(nullptr);
    EXPECT_TRUE(file.Flush());
}

TEST(OsFileNames, IdentitiesNameAFileHoweverItIsReached) {
    TempDir dir;
    const std::filesystem::path a = MakeFile(dir, "a", {1});
    // The same contents as "a", so equal bytes can't make two files count as one.
    MakeFile(dir, "b", {1});
    std::filesystem::create_hard_link(dir.Path() / "a", dir.Path() / "c");
    OsFile file;
    ASSERT_TRUE(file.Open(a, OpenMode::ReadShared));
    ASSERT_TRUE(file.Identity());
    EXPECT_EQ(file.Identity(), IdentityOf(dir.Folder() / "c"));
    EXPECT_NE(file.Identity(), IdentityOf(dir.Folder() / "b"));
    EXPECT_FALSE(IdentityOf(dir.Folder() / "missing"));
    EXPECT_FALSE(IsHeldForWorking(*file.Identity()));
    OsFile working;
    // Opened by its other name, "c", yet found through the identity read from "a": holds are
    // looked up by file, not by path. The ReadShared handle, still open, didn't count as a hold.
    ASSERT_TRUE(working.Open(dir.Folder() / "c", OpenMode::Working));
    EXPECT_TRUE(IsHeldForWorking(*file.Identity()));
    OsFile moved = std::move(working);
    EXPECT_TRUE(IsHeldForWorking(*file.Identity())) << "the hold moves with the file";
    moved.Close();
    EXPECT_FALSE(IsHeldForWorking(*file.Identity()));
}

TEST(OsFileNames, StampsTellAFileRenamedIntoPlaceOrWrittenSince) {
    TempDir dir;
    const std::filesystem::path path = MakeFile(dir, "a", {1, 2, 3});
    OsFile file;
    ASSERT_TRUE(file.Open(path, OpenMode::ReadShared));
    const std::optional<FileStamp> held = file.Stamp();
    ASSERT_TRUE(held);
    EXPECT_EQ(held, StampOf(path));
    EXPECT_EQ(held->size, 3);
    EXPECT_EQ(held->identity, file.Identity());
    EXPECT_FALSE(StampOf(dir.Folder() / "missing"));

    // A later modification time alone: the identity stays and the stamp still differs.
    test::TouchLater(dir.Path() / "a");
    ASSERT_TRUE(StampOf(path));
    EXPECT_EQ(StampOf(path)->identity, held->identity);
    EXPECT_NE(StampOf(path)->modified, held->modified);
    file.Close();
    // The helper's result is false when the rename went through. The name now leads to a different
    // file, so the identity changes along with the size.
    ASSERT_FALSE(test::ReplaceByRename(dir.Path() / "a", {4, 5}));
    EXPECT_NE(StampOf(path)->identity, held->identity);
    EXPECT_EQ(StampOf(path)->size, 2);
}

TEST(OsFileFolders, FolderProblemsAreTold) {
    TempDir dir;
    MakeFile(dir, "file", {1});
    struct Case {
        std::filesystem::path path;
        FolderProblem problem;
    };
    const Case cases[] = {
        {dir.Folder(), FolderProblem::None},
        {dir.Folder() / "missing", FolderProblem::Missing},
        {dir.Folder() / "missing/deeper", FolderProblem::Missing},
        {dir.Folder() / "file", FolderProblem::NotAFolder},
    };
    for (const Case& c : cases) {
        // The second argument makes no difference to these four paths; both values must give the
        // same answer.
        EXPECT_EQ(CheckFolder(c.path, false), c.problem) << c.path;
        EXPECT_EQ(CheckFolder(c.path, true), c.problem) << c.path;
    }
#ifndef _WIN32
    // The link points at its own name, so resolving it never ends. The slash after "loop" in the
    // check asks for what is behind the link, not the link itself.
    std::filesystem::create_directory_symlink("loop", dir.Path() / "loop");
    EXPECT_EQ(CheckFolder(dir.Folder() / "loop/", false), FolderProblem::LinkLoop);
    // 300 characters is over the 255-byte limit that common file systems set for one name.
    EXPECT_EQ(CheckFolder(dir.Folder() / std::string(300, 'n'), false), FolderProblem::NameTooLong);
    std::filesystem::create_symlink("gone", dir.Path() / "dangling");
    // EntryExists sees the link itself, PathExists follows it to a target that isn't there.
    EXPECT_TRUE(EntryExists(dir.Folder() / "dangling"));
    EXPECT_FALSE(PathExists(dir.Folder() / "dangling"));
#endif
}

// Case-sensitive names and a file mode that refuses writing are POSIX matters;
// the Windows layer has its own tests of these.
#ifndef _WIN32
TEST(OsFileOpen, WorkingFallsBackToReadOnlyWhenTheFileRefusesWriting) {
    TempDir dir;
    const std::filesystem::path path = MakeFile(dir, "D_FacPnt.S9", {7, 8});
    test::ReadOnlyFile readOnly(dir.Path() / "D_FacPnt.S9");
    // The superuser, for one, can write to a file whatever its mode says, and then there is no
    // refusal to fall back from.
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
    // The fallback gives up writing but not the exclusive hold: a CheckRead is refused just as
    // beside a writable Working open.
    EXPECT_FALSE(checker.Open(path, OpenMode::CheckRead)) << "still held for working";
}

// EWOULDBLOCK and EAGAIN say that someone else has the lock. The other errors say that locking
// itself didn't work, as on a file system without locks, and must not keep the file from opening.
TEST(OsFileLocks, OnlyALockHeldByAnotherRefusesTheFile) {
    for (int error : {EWOULDBLOCK, EAGAIN}) EXPECT_TRUE(detail::LockErrorRefusesFile(error)) << error;
    for (int error : {ENOLCK, EOPNOTSUPP, EINVAL, EBADF, EINTR}) EXPECT_FALSE(detail::LockErrorRefusesFile(error)) << error;
}

TEST(OsFileNames, ResolveNoCasePrefersTheExactNameThenAnyCase) {
    TempDir dir;
    const std::filesystem::path folder = dir.Folder();
    MakeFile(dir, "g_facel.s9", {1});
    // Both spellings are there on a case-sensitive file system, and the one that matches exactly
    // must win whatever order the folder is read in.
    MakeFile(dir, "G_FaceS.S9", {1});
    MakeFile(dir, "g_faces.s9", {1});
    struct Case {
        const char* name;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"G_FaceL.S9", folder / "g_facel.s9"},
        {"G_FaceS.S9", folder / "G_FaceS.S9"},
        {"G_FaceT.S9", folder / "G_FaceT.S9"},  // nothing matches: unchanged
        {"G_FaceL.S", folder / "G_FaceL.S"},    // the whole name must match
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveNoCase(folder, c.name), c.expected) << c.name;
    // A folder that can't be listed is no error here: the two parts are joined unchanged, and the
    // later open reports the missing file.
    EXPECT_EQ(ResolveNoCase(folder / "missing", "x"), folder / "missing" / "x");
}

TEST(OsFileNames, EmptyFolderMeansTheCurrentDirectory) {
    TempDir dir;
    MakeFile(dir, "d_facpnt.s9", {1, 2});
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before the temporary directory goes away. The open has to come first, because the resolved
    // path is relative.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::filesystem::path resolved = ResolveNoCase("", "D_FacPnt.S9");
    OsFile file;
    const bool opened = file.Open(resolved, OpenMode::Working);
    file.Close();
    std::filesystem::current_path(previous);
    // The bare name, with no "./" or absolute folder put in front.
    EXPECT_EQ(resolved, "d_facpnt.s9");
    EXPECT_TRUE(opened);
}

#endif  // !_WIN32

}  // namespace
}  // namespace morvex
