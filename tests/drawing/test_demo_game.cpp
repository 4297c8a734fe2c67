/*
 * Checks the demo game that WriteDemoGame lays down by reading its files back. One test takes the
 * folder through CheckFiles and OpenFiles of a FaceStore and looks at sizes, counts and face
 * points. Another cuts single pictures out of the archives and compares them with each other and
 * across the three sizes. The last makes sure that a game file already there stops the writing.
 * Each test has its own TempDir, so they share no files and can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

#include "drawing/DemoGame.h"
#include "facedata/FaceStore.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Copies one record's pixels out of a whole archive and leaves out its header. The record number
// counts within the archive's own set, not by slot.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& archive, FaceSize size, int record) {
    auto at = archive.begin() + RecordPixelOffset(size, record);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

TEST(DemoGame, MakesAGameDirectoryTheCheckAccepts) {
    TempDir root;
    // Neither folder exists yet, so WriteDemoGame has to make the parent as well.
    const fs::path dir = root.Path() / "new" / "game";  // no separator at the end
    std::string error;
    ASSERT_TRUE(WriteDemoGame(dir, &error)) << error;
    for (FaceSet set : {FaceSet::Base, FaceSet::Expansion})
        for (FaceSize size : kAllFaceSizes)
            EXPECT_EQ(int64_t(fs::file_size(fs::path(dir) / std::string(FaceFileName(ArchiveFile(set, size))))),
                      ExpectedArchiveBytes(set, size));
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    const CheckResult check = store.CheckFiles(dir);
    EXPECT_TRUE(check.baseOpened);
    EXPECT_FALSE(check.formatMismatch);  // sizes as expected, headers equal to them
    EXPECT_EQ(store.FaceCount(), kSlotCount);

    store.OpenFiles(dir);
    // The set drops equal pairs, so its size reaches kSlotCount only if no two faces share a
    // point.
    std::set<std::pair<int, int>> points;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const FacePoint* p = store.FacePointOf(slot);
        EXPECT_LE(p->x, kFacePointMaxX);
        EXPECT_LE(p->y, kFacePointMaxY);
        points.insert({p->x, p->y});
    }
    EXPECT_EQ(points.size(), size_t(kSlotCount));
}

TEST(DemoGame, EveryFaceIsItsOwnPictureInAllThreeSizes) {
    TempDir dir;
    ASSERT_TRUE(WriteDemoGame(dir.Folder(), nullptr));
    for (FaceSet set : {FaceSet::Base, FaceSet::Expansion}) {
        std::array<std::vector<uint8_t>, kFaceSizeCount> archives;
        for (FaceSize size : kAllFaceSizes)
            archives[SizeIndex(size)] = test::ReadBytes(dir.Path() / std::string(FaceFileName(ArchiveFile(set, size))));
        for (FaceSize size : kAllFaceSizes) {
            // Only hashes are kept. Equal pictures hash alike, so a duplicate is sure to lower the
            // count.
            std::set<size_t> distinct;
            const std::vector<uint8_t>& archive = archives[SizeIndex(size)];
            for (int k = 0; k < SetFaceCount(set); ++k)
                distinct.insert(std::hash<std::string_view>{}(std::string_view(
                    reinterpret_cast<const char*>(archive.data()) + RecordPixelOffset(size, k), size_t(FacePixelBytes(size)))));
            EXPECT_EQ(distinct.size(), size_t(SetFaceCount(set))) << SizeIndex(size);
        }
        // The smaller images show the large picture scaled down: each pixel
        // is the large pixel at its place.
        for (int k : {0, SetFaceCount(set) - 1}) {
            const std::vector<uint8_t> large = Pixels(archives[0], FaceSize::Large, k);
            for (FaceSize size : {FaceSize::Small, FaceSize::Tiny}) {
                const std::vector<uint8_t> image = Pixels(archives[SizeIndex(size)], size, k);
                const int w = FaceWidth(size), h = FaceHeight(size);
                // The product comes before the integer division, since row / h on its own would be
                // 0 for every row. The last row, h - 1, reads large row (h - 1) * 240 / h, which
                // stays below 240.
                for (int row = 0; row < h; ++row)
                    for (int col = 0; col < w; ++col)
                        ASSERT_EQ(image[size_t(row * w + col)], large[size_t((row * 240 / h) * 240 + col * 240 / w)]);
            }
        }
    }
}

TEST(DemoGame, NeverWritesOverAGame) {
    TempDir dir;
    // The spelling differs in case from the G_FaceT.S9 that the message has to name.
    test::WriteBytes(dir.Path() / "g_facet.s9", {1, 2, 3});
    std::string error;
    EXPECT_FALSE(WriteDemoGame(dir.Folder(), &error));
    EXPECT_NE(error.find("G_FaceT.S9"), std::string::npos) << error;
    EXPECT_EQ(test::ReadBytes(dir.Path() / "g_facet.s9"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(dir.Path() / "G_FaceL.S9"));

    // A plain file sits where a parent folder is needed, so the folder cannot be made.
    test::WriteBytes(dir.Path() / "plain", {1});
    EXPECT_FALSE(WriteDemoGame((dir.Path() / "plain" / "sub").string(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace morvex
