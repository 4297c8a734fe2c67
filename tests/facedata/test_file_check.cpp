// The file check: which archives open, the size and header test, and the
// face counts derived from the record counts.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "facedata/FaceStore.h"
#include "facedata/GameDirectory.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs the file check against real directories on disk. The table tests build a complete sparse
// game directory in a fresh temporary folder, let one function spoil it, then compare the verdict,
// the named failure and the face counts with the row's expectations. They take two routes to the
// same answer, a bare CheckFiles and a full OpenGameDirectory, so the two cannot drift apart. The
// remaining tests cover folders that cannot be reached, the contents of a filled directory, two
// stores competing for the same files, and sizes beyond 32 bits.
constexpr int kFull = kBaseFaceCount;
constexpr int kExp = kExpansionFaceCount;

// One row: how the directory is spoiled and what both routes must then report. When the base set
// does not open, both counts are 0 and no mismatch is expected, even if a wrong-sized archive was
// also there.
struct CheckCase {
    const char* what;
    std::function<void(const fs::path&)> spoil;  // changes the complete directory
    bool baseOpened;
    bool formatMismatch;
    int baseCount;
    int expansionCount;
};

// Writes the archive of id with the given number of records. Set and size come from the order of
// the ids: 0 to 2 are the base archives and 3 to 5 the expansion ones, so id 4 gives the expansion
// set and size value 4 % 3 = 1. A face-point file's id must not be passed, since it would still be
// turned into some expansion size. An explicit header makes the header disagree with an archive of
// the right length.
void Archive(const fs::path& dir, FaceFileId id, int records, std::optional<uint32_t> header = std::nullopt) {
    const FaceSet set = int(id) < 3 ? FaceSet::Base : FaceSet::Expansion;
    const FaceSize size = FaceSize(int(id) % 3);
    test::WriteSparseArchive(test::GameFile(dir, id), set, size, records, {}, header);
}

// Fills the file with a plain byte instead of a proper archive. A count of 0 makes an empty file,
// and 3 makes one too short for the 32-bit header.
void Bytes(const fs::path& dir, FaceFileId id, size_t count) {
    test::WriteBytes(test::GameFile(dir, id), std::vector<uint8_t>(count, 0x01));
}

void Remove(const fs::path& dir, FaceFileId id) { fs::remove(test::GameFile(dir, id)); }

// Every row goes through two separate stores, so nothing the first check leaves behind can help
// the second.
TEST(FileCheck, CountsAndMessagesFollowTheArchives) {
    using Id = FaceFileId;
    // A set's count is the smallest number of whole records among its three archives. With the
    // expansion large at kExp + 10 and the tiny at kExp - 8, the count is kExp - 8. One longer
    // archive or half a record more leaves the count alone but still sets the mismatch. A missing
    // base archive empties both sets, while a missing expansion archive only empties the
    // expansion. It also ends the check there: a bad expansion tiny after it is not reported, but
    // a bad base small before it is.
    const CheckCase cases[] = {
        {"complete", [](const fs::path&) {}, true, false, kFull, kExp},
        {"no face-point files", [](const fs::path& d) { Remove(d, Id::BasePoints); Remove(d, Id::ExpansionPoints); },
         true, false, kFull, kExp},
        {"base large one record longer", [](const fs::path& d) { Archive(d, Id::BaseLarge, kFull + 1); },
         true, true, kFull, kExp},
        {"base small one record shorter", [](const fs::path& d) { Archive(d, Id::BaseSmall, kFull - 1); },
         true, true, kFull - 1, kExp},
        {"base tiny half a record longer",
         [](const fs::path& d) { Bytes(d, Id::BaseTiny, size_t(ExpectedArchiveBytes(FaceSet::Base, FaceSize::Tiny) + 600)); },
         true, true, kFull, kExp},
        {"header differs from size", [](const fs::path& d) { Archive(d, Id::BaseTiny, kFull, 12345u); },
         true, true, kFull, kExp},
        {"empty base large", [](const fs::path& d) { Bytes(d, Id::BaseLarge, 0); }, true, true, 0, kExp},
        {"3-byte base small", [](const fs::path& d) { Bytes(d, Id::BaseSmall, 3); }, true, true, 0, kExp},
        {"3-byte expansion tiny", [](const fs::path& d) { Bytes(d, Id::ExpansionTiny, 3); }, true, true, kFull, 0},
        {"base tiny missing after a bad base large",
         [](const fs::path& d) { Archive(d, Id::BaseLarge, 3); Remove(d, Id::BaseTiny); }, false, false, 0, 0},
        {"base large missing", [](const fs::path& d) { Remove(d, Id::BaseLarge); }, false, false, 0, 0},
        {"expansion small missing", [](const fs::path& d) { Remove(d, Id::ExpansionSmall); }, true, false, kFull, 0},
        {"expansion small missing after a bad base small",
         [](const fs::path& d) { Archive(d, Id::BaseSmall, kFull + 2); Remove(d, Id::ExpansionSmall); },
         true, true, kFull, 0},
        {"expansion small missing before a bad expansion tiny",
         [](const fs::path& d) { Remove(d, Id::ExpansionSmall); Archive(d, Id::ExpansionTiny, 7); },
         true, false, kFull, 0},
        {"expansion large longer, tiny shorter",
         [](const fs::path& d) { Archive(d, Id::ExpansionLarge, kExp + 10); Archive(d, Id::ExpansionTiny, kExp - 8); },
         true, true, kFull, kExp - 8},
        {"lower-case names",
         [](const fs::path& d) {
             // Renames the face-point files along with the archives, so each name has to be found
             // whatever its case, even where the file system tells cases apart.
             for (int i = 0; i < kFaceFileCount; ++i) {
                 const fs::path from = test::GameFile(d, FaceFileId(i));
                 std::string lower = from.filename().string();
                 // The cast matters because tolower is undefined for a negative char.
                 for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                 fs::rename(from, d / lower);
             }
         },
         true, false, kFull, kExp},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // No faces need to be filled in: these rows are judged by sizes, headers and counts, and
        // no pixel is read.
        test::MakeSparseGameDir(dir.Path(), test::SparseDirOptions{.filled = {}});
        c.spoil(dir.Path());
        FaceStore store;
        ASSERT_TRUE(store.Initialize());
        const CheckResult result = store.CheckFiles(dir.Folder());
        EXPECT_EQ(result.baseOpened, c.baseOpened);
        EXPECT_EQ(result.formatMismatch, c.formatMismatch);
        EXPECT_EQ(store.BaseCount(), c.baseCount);
        EXPECT_EQ(store.ExpansionCount(), c.expansionCount);
        EXPECT_EQ(store.FaceCount(), c.baseCount + c.expansionCount);
        for (int i = 0; i < kFaceFileCount; ++i) EXPECT_FALSE(store.IsFileOpen(FaceFileId(i))) << "check leaves files closed";

        // Opening the directory checks the files it holds the same way.
        FaceStore opened;
        // A store of its own shows that opening runs the check itself and does not lean on an
        // earlier CheckFiles.
        ASSERT_TRUE(opened.Initialize());
        const OpenReport report = OpenGameDirectory(opened, dir.Folder());
        EXPECT_EQ(report.check.baseOpened, c.baseOpened);
        EXPECT_EQ(report.check.formatMismatch, c.formatMismatch);
        EXPECT_EQ(opened.BaseCount(), c.baseCount);
        EXPECT_EQ(opened.ExpansionCount(), c.expansionCount);
        // In the row with a short base large and no base tiny, the base large exists on disk but
        // must still not be held.
        EXPECT_EQ(opened.IsFileOpen(FaceFileId::BaseLarge), c.baseOpened) << "held only when it can be used";
    }
}

// The check names the one file its message is about, and why.
TEST(FileCheck, TheFailureNamesTheFileAndWhy) {
    using Id = FaceFileId;
    using P = CheckProblem;
    // Even a row without a problem has a file to compare: with None the check reports BaseLarge.
    struct FailureCase {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        CheckProblem problem;
        FaceFileId file;
    };
    // The rows fix which fault wins when there are several. A missing base archive beats a wrong
    // size found earlier, a wrong size beats a header mismatch in the same file, and of two wrong
    // sizes the first in file order is named. A missing expansion archive is no fault and does not
    // hide a wrong size found before it. A folder in an archive's place is Unreadable, and a
    // dangling link counts as Missing because nothing is at its end.
    const FailureCase cases[] = {
        {"complete", [](const fs::path&) {}, P::None, Id::BaseLarge},
        {"base small missing", [](const fs::path& d) { Remove(d, Id::BaseSmall); }, P::Missing, Id::BaseSmall},
        {"base tiny longer", [](const fs::path& d) { Archive(d, Id::BaseTiny, kFull + 1); }, P::WrongSize, Id::BaseTiny},
        {"expansion large shorter", [](const fs::path& d) { Archive(d, Id::ExpansionLarge, kExp - 1); }, P::WrongSize,
         Id::ExpansionLarge},
        {"header unlike the file's right size", [](const fs::path& d) { Archive(d, Id::BaseTiny, kFull, 12345u); },
         P::HeaderMismatch, Id::BaseTiny},
        {"a wrong size outweighs its header", [](const fs::path& d) { Archive(d, Id::BaseTiny, kFull + 1, 12345u); },
         P::WrongSize, Id::BaseTiny},
        {"the first of two wrong sizes",
         [](const fs::path& d) { Archive(d, Id::BaseSmall, 5); Archive(d, Id::ExpansionTiny, 5); }, P::WrongSize,
         Id::BaseSmall},
        {"a missing base archive outweighs a wrong size",
         [](const fs::path& d) { Archive(d, Id::BaseLarge, 3); Remove(d, Id::BaseTiny); }, P::Missing, Id::BaseTiny},
        {"a folder in the archive's place",
         [](const fs::path& d) { Remove(d, Id::BaseLarge); fs::create_directory(test::GameFile(d, Id::BaseLarge)); },
         P::Unreadable, Id::BaseLarge},
        {"expansion missing is no fault", [](const fs::path& d) { Remove(d, Id::ExpansionSmall); }, P::None,
         Id::BaseLarge},
        {"a wrong size before a missing expansion archive",
         [](const fs::path& d) { Archive(d, Id::ExpansionLarge, 7); Remove(d, Id::ExpansionTiny); }, P::WrongSize,
         Id::ExpansionLarge},
        {"a wrong base size before a missing expansion archive",
         [](const fs::path& d) { Archive(d, Id::BaseTiny, 7); Remove(d, Id::ExpansionLarge); }, P::WrongSize,
         Id::BaseTiny},
#ifndef _WIN32
        {"a link to itself in the archive's place",
         [](const fs::path& d) { Remove(d, Id::BaseSmall); fs::create_symlink("G_FaceS.S9", test::GameFile(d, Id::BaseSmall)); },
         P::LinkLoop, Id::BaseSmall},
        {"a dangling link in the archive's place",
         [](const fs::path& d) { Remove(d, Id::BaseSmall); fs::create_symlink("gone", test::GameFile(d, Id::BaseSmall)); },
         P::Missing, Id::BaseSmall},
#endif
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        test::MakeSparseGameDir(dir.Path(), test::SparseDirOptions{.filled = {}});
        c.spoil(dir.Path());
        FaceStore store;
        // The check runs here on a store that is not initialised yet; Initialize comes only before
        // the directory is opened.
        const CheckFailure failure = store.CheckFiles(dir.Folder()).failure;
        EXPECT_EQ(failure.problem, c.problem);
        EXPECT_EQ(failure.file, c.file);
        ASSERT_TRUE(store.Initialize());
        // The same store is used again, so opening must report the failure afresh and give the
        // same answer as the check just made.
        const CheckFailure opened = OpenGameDirectory(store, dir.Folder()).check.failure;
        EXPECT_EQ(opened.problem, c.problem);
        EXPECT_EQ(opened.file, c.file);
    }
}

#ifndef _WIN32
// A game directory that cannot be reached is named as such, not as a
// missing file: links in a circle, a path longer than the system allows, a
// folder that may not be entered (checked as an unprivileged user, since
// root enters every folder).
TEST(FileCheck, AGameDirectoryThatCannotBeReachedIsNamed) {
    TempDir dir;
    // The game sits one level below the temporary folder, so taking all rights from it leaves the
    // folder above, with the loop link in it, as it was.
    test::MakeSparseGameDir(dir.Path() / "game", test::SparseDirOptions{.filled = {}});
    // The link's relative target is its own name, so following it never ends.
    fs::create_directory_symlink("loop", dir.Path() / "loop");
    struct Case {
        std::string folder;
        CheckProblem problem;
    };
    // Each folder ends in a separator, as the store expects a folder to be given. The 300 letters
    // form a single path component, longer than the 255 bytes common file systems allow for one
    // name.
    const Case cases[] = {
        {dir.Folder() / "loop/", CheckProblem::LinkLoop},
        {dir.Folder() / std::string(300, 'x') / "", CheckProblem::NameTooLong},
        {dir.Folder() / "game/", CheckProblem::FolderDenied},
    };
    ::chmod((dir.Path() / "game").c_str(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.substr(0, 80));
        // In a child that gives up root, as a user's editor runs.
        const pid_t child = ::fork();
        // The check has to run in a child because a process that gives up root cannot take it
        // back, and the parent still has to restore the folder's rights.
        if (child == 0) {
            // The group must go first: once the user id is dropped, the process may no longer
            // change its group. Code 100 tells a failed drop apart from a result of the check.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(100);
            FaceStore store;
            const CheckResult result = store.CheckFiles(c.folder);
            // The problem travels to the parent as the exit code, so its number must stay below
            // 100 to be told from the two special codes; 101 means the base set opened after all.
            // _exit runs no destructors, so the child does not delete the temporary folder the
            // parent is still using.
            _exit(result.baseOpened ? 101 : int(result.failure.problem));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal has no exit code to read, so it fails here and not as a wrong
        // problem number.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), int(c.problem));
    }
    ::chmod((dir.Path() / "game").c_str(), 0755);
}
#endif

// Unlike the sparse directories, this one holds a pattern in its records, so pixels and points can
// be checked as well as counts.
TEST(FileCheck, AWrittenOutCompleteGameDirectoryOpensWithAllFaces) {
    TempDir dir;
    test::MakeGameDir(dir.Path());
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    const CheckResult result = store.CheckFiles(dir.Folder());
    EXPECT_TRUE(result.baseOpened);
    EXPECT_FALSE(result.formatMismatch);
    EXPECT_EQ(store.FaceCount(), kSlotCount);
    // The check has closed the files again, so they must be opened before any image can be read.
    store.OpenFiles(dir.Folder());
    for (int slot : {0, 400, 785, 786, 835}) {
        const FaceAddress address = store.AddressOf(slot);
        for (FaceSize size : kAllFaceSizes) {
            std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
            ASSERT_TRUE(store.ReadImage(image.data(), slot, size)) << slot;
            // The first, middle and last pixels show a wrong offset as well as a read that stops
            // short. The pattern depends on size and record, so an image from a neighbouring
            // record fails too.
            for (int i : {0, FacePixelBytes(size) / 2, FacePixelBytes(size) - 1})
                ASSERT_EQ(image[size_t(i)], test::PatternPixel(size, address.record, i)) << slot;
        }
        const FacePoint expected = test::PatternPoint(address.set, address.record);
        EXPECT_EQ(store.FacePointOf(slot)->x, expected.x);
        EXPECT_EQ(store.FacePointOf(slot)->y, expected.y);
    }
}

// Only baseOpened is checked here. The reason given for a folder in an archive's place,
// Unreadable, is compared in the failure table.
TEST(FileCheck, AnArchiveNotFoundAsAFileCountsAsMissing) {
    TempDir dir;
    test::MakeSparseGameDir(dir.Path(), test::SparseDirOptions{.filled = {}});
    // The archive has to go first, since a folder cannot be created over an existing file.
    fs::remove(test::GameFile(dir.Path(), FaceFileId::BaseSmall));
    fs::create_directory(test::GameFile(dir.Path(), FaceFileId::BaseSmall));
    FaceStore store;
    EXPECT_FALSE(store.CheckFiles(dir.Folder()).baseOpened);
    EXPECT_FALSE(store.CheckFiles(dir.Folder() / "no-such-folder/").baseOpened);
}

TEST(FileCheck, ASecondStoreCannotCheckFilesTheFirstWorksOn) {
    TempDir dir;
    test::MakeSparseGameDir(dir.Path(), test::SparseDirOptions{.filled = {}});
    FaceStore first, second;
    ASSERT_TRUE(first.Initialize());
    ASSERT_TRUE(second.Initialize());
    ASSERT_TRUE(first.CheckFiles(dir.Folder()).baseOpened);
    first.OpenFiles(dir.Folder());
    // The first store must really hold the file for working, or the refusal below would prove
    // nothing.
    ASSERT_TRUE(first.IsFileWritable(FaceFileId::BaseLarge));

    // The files are complete, so InUse can only come from the first store's hold. BaseLarge is
    // named because it is the first file in order.
    const CheckResult refused = second.CheckFiles(dir.Folder());
    EXPECT_FALSE(refused.baseOpened);
    EXPECT_EQ(refused.failure.problem, CheckProblem::InUse);
    EXPECT_EQ(refused.failure.file, FaceFileId::BaseLarge);
    EXPECT_EQ(second.FaceCount(), 0);
    // Opening after a refusal must not pick up single files either.
    second.OpenFiles(dir.Folder());
    for (int i = 0; i < kFaceFileCount; ++i) EXPECT_FALSE(second.IsFileOpen(FaceFileId(i)));

    first.CloseFiles();
    // The refusal leaves no lasting mark: once the first store lets go, the same second store
    // checks the files and gets all its faces.
    EXPECT_TRUE(second.CheckFiles(dir.Folder()).baseOpened);
    EXPECT_EQ(second.FaceCount(), kSlotCount);
}

TEST(FileCheck, SizesAreComparedInFull) {
    // A header holds 32 bits, but an archive 4 GiB longer than expected is
    // not the game's: its size is compared in 64 bits.
    TempDir dir;
    test::MakeSparseGameDir(dir.Path(), test::SparseDirOptions{.filled = {}});
    const fs::path tiny = test::GameFile(dir.Path(), FaceFileId::BaseTiny);
    std::error_code ec;
    // Adding 2^32 leaves the low 32 bits of the size as they were, so a comparison in 32 bits
    // would find the file correct.
    fs::resize_file(tiny, fs::file_size(tiny) + (uint64_t(1) << 32), ec);
    if (ec) GTEST_SKIP() << "no room for a sparse 4 GiB file";
    FaceStore store;
    const CheckResult result = store.CheckFiles(dir.Folder());
    // Removed before the expectations, so the huge file is gone whatever they find.
    fs::remove(tiny);
    EXPECT_TRUE(result.baseOpened);
    EXPECT_TRUE(result.formatMismatch);
    EXPECT_EQ(result.failure.problem, CheckProblem::WrongSize);
    EXPECT_EQ(result.failure.file, FaceFileId::BaseTiny);
    // The extra length adds no faces, because the other two base archives still end at kFull
    // records.
    EXPECT_EQ(store.BaseCount(), kFull);
}

}  // namespace
}  // namespace morvex
