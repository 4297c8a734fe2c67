/*
 * Exports faces of a game to numbered bitmap files and compares their pixels with those the test
 * archives were made from. The fixture makes one complete game directory for all its tests, while
 * each test gets a fresh FaceStore and an empty output folder, so stored images and dirty flags do
 * not carry over. A test that damages a game file makes a directory of its own. The last test
 * turns to import and asks when a file number means another face than in a complete game.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The expected pixels come from the pattern, not from a file. The record number counts from 0 in
// each set, so slots 0 and 786 both expect record 0.
std::vector<uint8_t> Record(FaceSize size, int record) {
    std::vector<uint8_t> pixels(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = test::PatternPixel(size, record, int(i));
    return pixels;
}

std::vector<uint8_t> Filled(FaceSize size, uint8_t value) { return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value); }

// The pixels of a bitmap file written by WriteBitmapFile.
std::vector<uint8_t> FilePixels(const fs::path& path) {
    std::vector<uint8_t> bytes = test::ReadBytes(path);
    // A file too short for its header gives no pixels, so the comparison fails instead of reading
    // past the end.
    if (bytes.size() < size_t(kBitmapPixelOffset)) return {};
    return std::vector<uint8_t>(bytes.begin() + kBitmapPixelOffset, bytes.end());
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// One complete game directory shared by the tests that only read it.
class BatchTest : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture. The tests may read this directory but must
    // leave its files as they are.
    static void SetUpTestSuite() {
        s_game = new TempDir;
        test::MakeGameDir(s_game->Path());
    }
    static void TearDownTestSuite() {
        delete s_game;
        s_game = nullptr;
    }
    void SetUp() override { Open(m_store, s_game->Folder()); }

    // The order matters: CheckFiles counts the faces, and OpenFiles then opens the files for
    // reading. A failed ASSERT leaves only this function, but as a fatal failure in SetUp it also
    // keeps the test's body from running.
    static void Open(FaceStore& store, const std::filesystem::path& folder) {
        ASSERT_TRUE(store.Initialize());
        ASSERT_TRUE(store.CheckFiles(folder).baseOpened);
        store.OpenFiles(folder);
        ASSERT_EQ(store.FaceCount(), kSlotCount);
    }

    static TempDir* s_game;
    FaceStore m_store;
    TempDir m_out;
};
TempDir* BatchTest::s_game = nullptr;

TEST(BatchFileNames, SlotNumberSizeLetterAndExtension) {
    // Three digits with leading zeros make the names sort in slot order, which the first and last
    // name in the next test rely on.
    EXPECT_EQ(BatchFileName(0, FaceSize::Large), "000L.bmp");
    EXPECT_EQ(BatchFileName(786, FaceSize::Small), "786S.bmp");
    EXPECT_EQ(BatchFileName(835, FaceSize::Tiny), "835T.bmp");
    EXPECT_EQ(BatchFileName(12, FaceSize::Tiny, ".dib"), "012T.dib");
}

TEST_F(BatchTest, ExportAllSmallWritesEveryFaceFromItsRecord) {
    // Both ends of the range are included: 0 to 835 gives 836 files.
    const ExportReport report = ExportFaces(m_store, m_out.Folder(), FaceSize::Small, 0, kSlotCount - 1);
    EXPECT_TRUE(report.Ok());
    EXPECT_EQ(report.written, kSlotCount);
    const std::set<std::string> names = Names(m_out.Path());
    ASSERT_EQ(names.size(), size_t(kSlotCount));
    EXPECT_EQ(*names.begin(), "000S.bmp");
    EXPECT_EQ(*names.rbegin(), "835S.bmp");
    // Slot and the record that holds it: the expansion's records follow the base's slots.
    for (const auto& [slot, record] : {std::pair{0, 0}, std::pair{785, 785}, std::pair{786, 0}, std::pair{835, 49}}) {
        const fs::path file = m_out.Path() / BatchFileName(slot, FaceSize::Small);
        // 6198 bytes are 1078 of headers and palette (14 + 40 + 256 * 4) and 5120 of pixels.
        EXPECT_EQ(int64_t(fs::file_size(file)), 6198);
        EXPECT_EQ(FilePixels(file), Record(FaceSize::Small, record)) << slot;
    }
    EXPECT_EQ(m_store.CachedImageCount(), 0);  // export caches nothing
}

TEST_F(BatchTest, FaceLabelledEightHundredIsExportedAsSlotNumber) {
    // The range spans the seam between the sets: 785 is the last base face, 786 the expansion's
    // first. The file is named after the slot, 786, not the label, 800.
    const ExportReport report = ExportFaces(m_store, m_out.Folder(), FaceSize::Large, 785, 786);
    EXPECT_EQ(report.written, 2);
    EXPECT_EQ(Names(m_out.Path()), (std::set<std::string>{"785L.bmp", "786L.bmp"}));
    EXPECT_EQ(FilePixels(m_out.Path() / "786L.bmp"), Record(FaceSize::Large, 0));
    // 240 * 240 = 57600 pixels after the same 1078 bytes.
    EXPECT_EQ(int64_t(fs::file_size(m_out.Path() / "786L.bmp")), 58678);
}

TEST_F(BatchTest, ExportWritesTheUnsavedImageAndReplacesOldFiles) {
    // FilePixels returns everything after the header, so remains of this older file behind the new
    // image would make the comparison fail.
    test::WriteBytes(m_out.Path() / "010T.bmp", std::vector<uint8_t>(9000, 1));
    const std::vector<uint8_t> stored = Filled(FaceSize::Tiny, 77);
    // The image is in the store only, not in the game's file. The export has to prefer it to the
    // record.
    m_store.StoreImage(10, FaceSize::Tiny, stored.data());
    const ExportReport report = ExportFaces(m_store, m_out.Folder(), FaceSize::Tiny, 9, 11);
    EXPECT_EQ(report.written, 3);
    EXPECT_EQ(report.replaced, 1);
    EXPECT_EQ(FilePixels(m_out.Path() / "010T.bmp"), stored);
    EXPECT_EQ(FilePixels(m_out.Path() / "011T.bmp"), Record(FaceSize::Tiny, 11));
    EXPECT_EQ(m_store.DirtyFlags(10), ImageBit(FaceSize::Tiny));  // export changes no flag
    EXPECT_EQ(m_store.DirtyFlags(9), 0);
}

TEST_F(BatchTest, EmptyRangeExportsNothing) {
    // The last slot lies before the first: nothing to do, which is a success and not an error.
    const ExportReport report = ExportFaces(m_store, m_out.Folder(), FaceSize::Small, 10, 3);
    EXPECT_EQ(report.written, 0);
    EXPECT_TRUE(report.Ok());
    EXPECT_TRUE(Names(m_out.Path()).empty());
}

TEST_F(BatchTest, FilesThatCannotBeCreatedAreReported) {
    fs::create_directory(m_out.Path() / "011S.bmp");  // a folder in the file's place
    // Slot 11 fails between two that succeed, so the export has to go on after a failure.
    const ExportReport report = ExportFaces(m_store, m_out.Folder(), FaceSize::Small, 10, 12);
    EXPECT_EQ(report.written, 2);
    EXPECT_EQ(report.unwritable, std::vector<int>{11});
    EXPECT_TRUE(fs::exists(m_out.Path() / "012S.bmp"));

    // The export does not make a missing folder; each slot in the range is reported.
    const ExportReport missing = ExportFaces(m_store, m_out.Folder() / "none", FaceSize::Small, 0, 1);
    EXPECT_EQ(missing.unwritable, (std::vector<int>{0, 1}));
}

// A link where an export file goes, symbolic or hard, to a game file or any
// other file, is left alone and named; the game file keeps every byte.
TEST_F(BatchTest, AnExportNeverWritesThroughALink) {
    const fs::path large = test::GameFile(s_game->Path(), FaceFileId::BaseLarge);
    const fs::path notes = m_out.Path() / "notes.txt";
    test::WriteBytes(notes, {'h', 'i'});
    // Taken before any link exists, to compare with after the export.
    const std::vector<uint8_t> before = test::ReadBytes(large);
    m_store.CloseFiles();  // Windows links no file another holds
    // A hard link is another name for the same file, so writing to 001T.bmp would overwrite the
    // game's archive. Both temporary folders must lie on one file system for the link to be made.
    fs::create_hard_link(large, m_out.Path() / "001T.bmp");
    fs::create_hard_link(notes, m_out.Path() / "002T.bmp");
    m_store.OpenFiles(s_game->Folder());
    std::vector<int> refused = {1, 2};
#ifndef _WIN32  // symbolic links need privileges on Windows
    fs::create_symlink(large, m_out.Path() / "003T.bmp");
    // The target does not exist. Opening the link for writing would create it, which the check on
    // "gone" below would notice.
    fs::create_symlink(m_out.Path() / "gone", m_out.Path() / "004T.bmp");
    refused.insert(refused.end(), {3, 4});
#endif
    const ExportReport report = ExportFaces(m_store, m_out.Folder(), FaceSize::Tiny, 0, 4);
    EXPECT_EQ(report.refused, refused);
    // Five slots are asked for. With symbolic links four are refused and one is written; on
    // Windows two are refused and three written.
    EXPECT_EQ(report.written, 5 - int(refused.size()));
    EXPECT_FALSE(report.Ok());
    EXPECT_EQ(test::ReadBytes(large), before);
    EXPECT_EQ(test::ReadBytes(notes), (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_FALSE(fs::exists(m_out.Path() / "gone"));
    EXPECT_EQ(FilePixels(m_out.Path() / "000T.bmp"), Record(FaceSize::Tiny, 0));
}

// A record cut short in the game file gets no bitmap: stale scratch bytes
// would otherwise be written as that face.
TEST_F(BatchTest, RecordsThatCannotBeReadGetNoFile) {
    // This test cuts a file short, so it cannot use the shared directory.
    TempDir game;
    test::MakeGameDir(game.Path(), {.withExpansion = false});
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    ASSERT_TRUE(store.CheckFiles(game.Folder()).baseOpened);
    // After the check has counted 786 faces, the last record loses its end.
    const fs::path small = test::GameFile(game.Path(), FaceFileId::BaseSmall);
    // 100 bytes are less than one record, so only face 785 is hit and 784 stays whole.
    fs::resize_file(small, fs::file_size(small) - 100);
    store.OpenFiles(game.Folder());
    // Face 784 is read first, so its pixels are the ones a failed read of 785 could leave behind.
    const ExportReport report = ExportFaces(store, m_out.Folder(), FaceSize::Small, 784, 785);
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(report.unreadable, std::vector<int>{785});
    EXPECT_EQ(Names(m_out.Path()), std::set<std::string>{"784S.bmp"});
}

TEST_F(BatchTest, ExportImageWritesOneBufferUnderItsBatchName) {
    // This image is in no store: ExportImage writes the buffer it is given, under the name
    // ExportFaces would use for that slot.
    const std::vector<uint8_t> image = Filled(FaceSize::Large, 200);
    EXPECT_TRUE(Written(ExportImage(m_out.Folder(), 786, FaceSize::Large, image.data(), BuiltInPalette())));
    EXPECT_EQ(FilePixels(m_out.Path() / "786L.bmp"), image);
    EXPECT_FALSE(Written(ExportImage(m_out.Folder() / "none", 1, FaceSize::Large, image.data(), BuiltInPalette())));
}

// File numbers are positions in a complete game: in one whose base set is
// short they name the expansion's faces from the base count on.
TEST(BatchImport, NumbersNameOtherFacesWhereTheExpansionMoved) {
    struct Case {
        int baseRecords;
        bool expansion;
        int first, last;
        bool moved;
    };
    // In a complete game the expansion starts at slot 786; with 100 base records it starts at 100.
    // Number 120 then names the expansion's record 20 instead of base face 120, so a range that
    // reaches slot 100 or beyond is moved, while 0 to 99 is not.
    const Case cases[] = {
        {kBaseFaceCount, true, 0, kSlotCount - 1, false},
        {kBaseFaceCount, false, 0, kBaseFaceCount - 1, false},
        {100, true, 0, 149, true},
        {100, true, 0, 99, false},  // only base faces: where they were
        {100, true, 120, 130, true},
        {100, false, 0, 99, false},  // no expansion to land on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baseRecords) + " " + std::to_string(c.first) + "-" + std::to_string(c.last));
        TempDir game;
        test::SparseDirOptions options{.filled = {}};
        // All three sizes get the same number of records, so the base count is the same for each.
        options.baseRecords = {c.baseRecords, c.baseRecords, c.baseRecords};
        options.withExpansion = c.expansion;
        test::MakeSparseGameDir(game.Path(), options);
        FaceStore store;
        ASSERT_TRUE(store.Initialize());
        // Counting the faces is enough for the question below, so the files are not opened.
        store.CheckFiles(game.Folder());
        EXPECT_EQ(NumbersNameOtherFaces(store, c.first, c.last), c.moved);
    }
}

}  // namespace
}  // namespace morvex
