// Another program changing the game files while the store holds them: the
// store tells replaced, rewritten, cut and new files apart, never writes
// into a file that left its path or beyond a file's end, and reads the files
// again keeping its pending changes, naming the faces changed on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "OtherProgram.h"
#include "StoreTestFiles.h"
#include "facedata/GameDirectory.h"

namespace morvex {
namespace {

using test::OpenStoreTest;

// Plays the part of another program that changes, replaces, cuts or adds game files while a
// FaceStore has the directory open. Most tests make changes pending in the store, alter the files
// behind its back, then call CompareWithDisk, Save, ReopenGameDirectory or ComparePendingWithDisk
// and look at both sides. Images are filled with one value each, so a single number tells whose
// version is in a record. Stored looks through the store, where a pending change hides the file,
// while RecordOnDisk reads the file itself. The changes made to held files are tested only outside
// Windows.
std::vector<uint8_t> Filled(FaceSize size, uint8_t value) { return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value); }

// Returns the image as the store sees it: a pending change if there is one, otherwise what the
// file holds. Calling it also makes the store remember the face as seen, which one test relies on.
std::vector<uint8_t> Stored(const FaceStore& store, int slot, FaceSize size) {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    store.StoredImage(slot, size, image.data());
    return image;
}

// Goes past the store to the file, so it shows what a save really wrote.
std::vector<uint8_t> RecordOnDisk(const std::filesystem::path& file, FaceSize size, int record) {
    return test::ReadAt(file, RecordPixelOffset(size, record), size_t(FacePixelBytes(size)));
}

class OutsideChangeTest : public OpenStoreTest {
protected:
    void SetUp() override { Open(); }
    // The other program's version of an archive: record k of size holds value.
    std::vector<uint8_t> ArchiveWith(FaceFileId id, FaceSize size, int record, uint8_t value) {
        // The result is only bytes in memory; the archive changes when a test hands them to
        // ReplaceByRename.
        return test::Patched(File(id), RecordPixelOffset(size, record), Filled(size, value));
    }
};

// Files a program that does not hold them can add: the missing expansion appears.
TEST(OutsideFiles, AFileThatAppearsIsTold) {
    // The directory starts with the base set alone, which is enough to open it.
    test::TempDir dir;
    test::SparseDirOptions options;
    options.withExpansion = false;
    test::MakeSparseGameDir(dir.Path(), options);
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    const OpenReport opened = OpenGameDirectory(store, dir.Folder());
    ASSERT_TRUE(opened.opened);
    // Files that were already missing at opening are no change, so nothing is reported yet.
    EXPECT_FALSE(store.CompareWithDisk().Any());
    for (FaceSize size : kAllFaceSizes)
        test::WriteSparseArchive(test::GameFile(dir.Path(), ArchiveFile(FaceSet::Expansion, size)), FaceSet::Expansion,
                                 size, kExpansionFaceCount, {0});
    test::WritePointFile(test::GameFile(dir.Path(), FaceFileId::ExpansionPoints), FaceSet::Expansion,
                         kExpansionFaceCount);
    // All expansion files are new at once, and First names the earliest in file order, the large
    // archive.
    const GameFilesChange change = store.CompareWithDisk();
    EXPECT_EQ(change.First(), FaceFileId::ExpansionLarge);
    EXPECT_EQ(change.files[size_t(FaceFileId::ExpansionPoints)], FileChange::Appeared);

    const ReopenReport reopened = ReopenGameDirectory(store);
    ASSERT_TRUE(reopened.reopened);
    // The expansion count goes from 0 to its full number, so the caller has to be told that slots
    // were added.
    EXPECT_TRUE(reopened.countsChanged);
    EXPECT_EQ(store.ExpansionCount(), kExpansionFaceCount);
    EXPECT_TRUE(store.IsFileWritable(FaceFileId::ExpansionPoints));
    EXPECT_FALSE(store.CompareWithDisk().Any()) << "the files read again are the ones the store knows";
}

#ifndef _WIN32
// Windows refuses each of these while the store holds the files (see test_win32_files).

TEST_F(OutsideChangeTest, ReplacedRewrittenCutAndRemovedFilesAreToldApart) {
    struct Case {
        FaceFileId file;
        std::function<void(const std::filesystem::path&)> change;
        FileChange told;
    };
    // The replaced file gets the very same bytes, so it is told by its identity and not by its
    // contents. The rewritten one keeps its place and length and differs in two bytes. Cutting to
    // 1000 bytes changes the length, which is reported as Resized rather than Rewritten.
    const Case cases[] = {
        {FaceFileId::BaseSmall,
         [](const std::filesystem::path& p) { ASSERT_FALSE(test::ReplaceByRename(p, test::ReadBytes(p))); },
         FileChange::Replaced},
        {FaceFileId::BaseTiny, [](const std::filesystem::path& p) { ASSERT_TRUE(test::RewriteInPlace(p, 100, {1, 2})); },
         FileChange::Rewritten},
        {FaceFileId::ExpansionLarge, [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 1000); },
         FileChange::Resized},
        {FaceFileId::ExpansionPoints, [](const std::filesystem::path& p) { std::filesystem::remove(p); },
         FileChange::Missing},
    };
    GameFilesChange expected;
    for (const Case& c : cases) {
        c.change(File(c.file));
        expected.files[size_t(c.file)] = c.told;
    }
    // Comparing the whole result also proves that the files left alone are reported as unchanged.
    EXPECT_EQ(store.CompareWithDisk(), expected);
}

TEST_F(OutsideChangeTest, SaveNeverWritesIntoAFileNoLongerAtItsPath) {
    // Two sizes of one face lie in two archives, which shows that a save refuses file by file:
    // only the small archive is replaced, so the large image is still written.
    store.StoreImage(1, FaceSize::Small, Filled(FaceSize::Small, 7).data());
    store.StoreImage(1, FaceSize::Large, Filled(FaceSize::Large, 8).data());
    const std::vector<uint8_t> theirs = ArchiveWith(FaceFileId::BaseSmall, FaceSize::Small, 2, 99);
    // After the rename the store's open handle leads to the old file, which no longer has a name.
    // Writing there would succeed and the change would be lost.
    ASSERT_FALSE(test::ReplaceByRename(File(FaceFileId::BaseSmall), theirs));

    const SaveResult result = store.Save();
    EXPECT_TRUE(result.fileReplaced);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].parts, ImageBit(FaceSize::Small)) << "the small change stays pending";
    EXPECT_EQ(test::ReadBytes(File(FaceFileId::BaseSmall)), theirs);
    EXPECT_EQ(RecordOnDisk(File(FaceFileId::BaseLarge), FaceSize::Large, 1), Filled(FaceSize::Large, 8));
}

TEST_F(OutsideChangeTest, SaveNeverWritesBeyondTheEndOfAFileCutShort) {
    store.StoreImage(785, FaceSize::Small, Filled(FaceSize::Small, 7).data());
    // The file now ends where the pixels of record 100 would begin, far before the record of face
    // 785. A write past the end would make the system fill the gap with zeros.
    const auto cut = uint64_t(RecordPixelOffset(FaceSize::Small, 100));
    std::filesystem::resize_file(File(FaceFileId::BaseSmall), cut);

    const SaveResult result = store.Save();
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].slot, 785);
    EXPECT_EQ(std::filesystem::file_size(File(FaceFileId::BaseSmall)), cut) << "no hole of zeros up to face 785";
}

TEST_F(OutsideChangeTest, ReadingAgainKeepsPendingChangesAndNamesTheFacesChangedOnBothSides) {
    // Here: face 1 small and face 2 large and face 0's point changed; face 48 seen.
    store.StoreImage(1, FaceSize::Small, Filled(FaceSize::Small, 7).data());
    store.StoreImage(2, FaceSize::Large, Filled(FaceSize::Large, 8).data());
    *store.FacePointOf(0) = FacePoint{5, 6};
    // Writing through the pointer tells the store nothing, so the point has to be flagged as
    // changed separately.
    test::FlagFacePoint(store, 0);
    // Read only for its side effect: face 48 is now known to the store, so a change to it from
    // outside can be reported although nothing is pending there.
    Stored(store, 48, FaceSize::Small);
    // There: faces 1 and 48 small replaced, face 0's point moved, face 2 left alone.
    std::vector<uint8_t> small = ArchiveWith(FaceFileId::BaseSmall, FaceSize::Small, 1, 50);
    // Both faces are patched into one copy, because a rename swaps the whole archive at once.
    std::copy_n(Filled(FaceSize::Small, 51).begin(), FacePixelBytes(FaceSize::Small),
                small.begin() + RecordPixelOffset(FaceSize::Small, 48));
    ASSERT_FALSE(test::ReplaceByRename(File(FaceFileId::BaseSmall), small));
    ASSERT_FALSE(test::ReplaceByRename(File(FaceFileId::BasePoints), test::Patched(File(FaceFileId::BasePoints), 0, {9, 9})));

    const ReopenReport report = ReopenGameDirectory(store);
    ASSERT_TRUE(report.reopened);
    EXPECT_EQ(report.files.files[size_t(FaceFileId::BaseSmall)], FileChange::Replaced);
    std::vector<std::tuple<int, int, int>> outside;
    for (const OutsideChange& change : report.outside) outside.emplace_back(change.slot, change.parts, change.conflicts);
    // Each entry is slot, changed parts and conflicting parts. Face 48 has no conflict since
    // nothing was pending, and face 2 is absent because the other program left it alone.
    const std::vector<std::tuple<int, int, int>> expected = {
        {0, kPointBit, kPointBit}, {1, ImageBit(FaceSize::Small), ImageBit(FaceSize::Small)}, {48, ImageBit(FaceSize::Small), 0}};
    EXPECT_EQ(outside, expected);
    EXPECT_EQ(Stored(store, 1, FaceSize::Small), Filled(FaceSize::Small, 7)) << "mine stays until the question";
    EXPECT_EQ(Stored(store, 48, FaceSize::Small), Filled(FaceSize::Small, 51)) << "theirs is shown";

    // False takes the other program's version: the pending 7 is dropped and 50 shows, with no flag
    // left. True keeps the store's own, so the point 5, 6 is still written by the save below.
    store.ResolveOutsideChange(1, ImageBit(FaceSize::Small), false);
    store.ResolveOutsideChange(0, kPointBit, true);
    EXPECT_EQ(store.DirtyFlags(1), 0);
    EXPECT_EQ(Stored(store, 1, FaceSize::Small), Filled(FaceSize::Small, 50));
    EXPECT_TRUE(store.ComparePendingWithDisk().empty()) << "every question answered";

    ASSERT_TRUE(store.Save().Ok());
    EXPECT_EQ(RecordOnDisk(File(FaceFileId::BaseSmall), FaceSize::Small, 1), Filled(FaceSize::Small, 50));
    EXPECT_EQ(RecordOnDisk(File(FaceFileId::BaseSmall), FaceSize::Small, 48), Filled(FaceSize::Small, 51));
    EXPECT_EQ(RecordOnDisk(File(FaceFileId::BaseLarge), FaceSize::Large, 2), Filled(FaceSize::Large, 8));
    EXPECT_EQ(test::ReadAt(File(FaceFileId::BasePoints), 0, 2), (std::vector<uint8_t>{5, 6}));
    // The store's own save must not look like a change from outside.
    EXPECT_FALSE(store.CompareWithDisk().Any());
}

// With its last argument true the rewrite leaves the file's time as it was, so the time gives
// nothing away. The pending face has to be found by comparing its record with the file.
TEST_F(OutsideChangeTest, AFaceRewrittenInPlaceWithoutANewTimeIsStillFoundBeforeSaving) {
    store.StoreImage(2, FaceSize::Tiny, Filled(FaceSize::Tiny, 7).data());
    ASSERT_TRUE(test::RewriteInPlace(File(FaceFileId::BaseTiny), RecordPixelOffset(FaceSize::Tiny, 2),
                                     Filled(FaceSize::Tiny, 60), true));
    const std::vector<OutsideChange> found = store.ComparePendingWithDisk();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].slot, 2);
    EXPECT_EQ(found[0].conflicts, ImageBit(FaceSize::Tiny));
}

TEST_F(OutsideChangeTest, FilesThatWouldMovePendingFacesAreNotTaken) {
    store.StoreImage(kBaseFaceCount, FaceSize::Tiny, Filled(FaceSize::Tiny, 7).data());
    const std::vector<uint8_t> shorter = test::ReadBytes(File(FaceFileId::BaseLarge));
    // With only 700 whole records in the large archive the base count would fall to 700, and the
    // first expansion face would move from slot kBaseFaceCount to slot 700. The pending change
    // would then belong to another face.
    ASSERT_FALSE(test::ReplaceByRename(
        File(FaceFileId::BaseLarge),
        std::vector<uint8_t>(shorter.begin(), shorter.begin() + RecordPixelOffset(FaceSize::Large, 700))));

    const ReopenReport report = ReopenGameDirectory(store);
    EXPECT_FALSE(report.reopened);
    EXPECT_EQ(report.refusal, ReopenRefusal::FacesMoved);
    EXPECT_EQ(report.movedFaces, std::vector<int>{kBaseFaceCount});
    // A refused reopening changes nothing: the old count and the pending flag must both survive.
    EXPECT_EQ(store.BaseCount(), kBaseFaceCount) << "the store keeps what it held";
    EXPECT_EQ(store.DirtyFlags(kBaseFaceCount), ImageBit(FaceSize::Tiny));
}

#endif

}  // namespace
}  // namespace morvex
