// The face store: the block, reading faces and face points, the cache with
// its change flags, and the slot layout of short archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "facedata/Bitmap.h"
#include "facedata/FacePartValue.h"
#include "facedata/FaceStore.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A null image becomes an empty vector, so comparing a missing image with an expected one fails
// the check instead of reading through null.
std::vector<uint8_t> Bytes(const uint8_t* image, FaceSize size) {
    return image ? std::vector<uint8_t>(image, image + FacePixelBytes(size)) : std::vector<uint8_t>();
}

std::vector<uint8_t> Filled(FaceSize size, uint8_t value) { return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value); }

// False for null, which is what FacePointOf returns once the tables are gone.
bool SamePoint(const FacePoint* a, FacePoint b) { return a && a->x == b.x && a->y == b.y; }

// Adds two helpers to the shared fixture, which supplies the store, its game directory and Open.
// Tests call Open first, then cut files short or edit faces, and compare the images with the
// pattern expected for their set, size and record.
class OpenStore : public test::OpenStoreTest {
protected:
    // Shortens a game file the store holds: Windows refuses resizing a file
    // held for working, so the store lets go of its files meanwhile.
    void Truncate(FaceFileId id, int64_t bytes) {
        store.CloseFiles();
        fs::resize_file(File(id), uint64_t(bytes));
        store.OpenFiles(dir.Folder());
    }
    // The expected bytes are computed from set, size and record, so a read from the wrong archive
    // or the wrong position shows as a mismatch. A null image fails too, since Bytes turns it into
    // an empty vector.
    void ExpectRecord(const uint8_t* image, FaceSet set, FaceSize size, int record) const {
        EXPECT_EQ(Bytes(image, size), test::RecordPattern(set, size, record))
            << "size " << SizeIndex(size) << " record " << record;
    }
};

TEST(FaceStoreBlock, InitializeMakesTheTablesAndReleaseAllDropsThem) {
    FaceStore store;
    EXPECT_FALSE(store.IsInitialized());
    // Saving with nothing changed counts as success, even before the tables exist.
    EXPECT_TRUE(store.Save().Ok());

    ASSERT_TRUE(store.Initialize());
    EXPECT_TRUE(store.IsInitialized());
    // Labels follow the slot number up to 785, then jump: slot 786 is the first expansion face and
    // reads [800], so slot 835, 49 further on, reads [849].
    const std::pair<int, const char*> labels[] = {{0, "[000]"}, {785, "[785]"}, {786, "[800]"}, {835, "[849]"}};
    for (const auto& [slot, label] : labels) EXPECT_STREQ(store.Label(slot), label);
    EXPECT_TRUE(SamePoint(store.FacePointOf(0), FacePoint{0, 0}));
    EXPECT_TRUE(SamePoint(store.FacePointOf(835), FacePoint{0, 0}));
    EXPECT_EQ(std::memcmp(store.Palette(), BuiltInPalette(), kPaletteBytes), 0);
    // No files are open yet, so the images fall back to the neutral filling, and asking for them
    // must not put anything in the cache.
    for (FaceSize size : kAllFaceSizes) EXPECT_EQ(test::StoredBytes(store, 0, size), Filled(size, kNeutralIndex));
    EXPECT_EQ(store.CachedImageCount(), 0);
    EXPECT_FALSE(store.IsModified());

    store.ReleaseAll();
    EXPECT_FALSE(store.IsInitialized());
    EXPECT_EQ(store.CachedImageCount(), 0);
    EXPECT_EQ(store.FacePointOf(0), nullptr);
}

TEST_F(OpenStore, OpenFilesHoldsAllEightAndReadsTheFacePoints) {
    Open();
    for (int i = 0; i < kFaceFileCount; ++i) EXPECT_TRUE(store.IsFileWritable(FaceFileId(i))) << i;
    // Slots on both sides of the border between the sets: 786 base faces take slots 0 to 785, and
    // expansion entry n sits at slot 786 + n.
    const std::tuple<int, FaceSet, int> entries[] = {
        {0, FaceSet::Base, 0}, {785, FaceSet::Base, 785}, {786, FaceSet::Expansion, 0}, {835, FaceSet::Expansion, 49}};
    for (const auto& [slot, set, entry] : entries)
        EXPECT_TRUE(SamePoint(store.FacePointOf(slot), test::PatternPoint(set, entry))) << slot;
    store.CloseFiles();
    for (int i = 0; i < kFaceFileCount; ++i) EXPECT_FALSE(store.IsFileOpen(FaceFileId(i)));
}

TEST_F(OpenStore, ShortOrMissingFacePointFilesLeaveTheRestOfTheTable) {
    test::MakeSparseGameDir(dir.Path());
    // Ten entries and half of one more; the expansion set has no point file.
    test::WritePointFile(File(FaceFileId::BasePoints), FaceSet::Base, 10, 1);
    fs::remove(File(FaceFileId::ExpansionPoints));
    ASSERT_TRUE(store.Initialize());
    // Values other than the zeros from Initialize are set before the files are opened. Otherwise
    // an entry left alone could not be told from one overwritten with zeros.
    store.FacePointOf(10)->x = 5;
    store.FacePointOf(800)->y = 6;
    ASSERT_TRUE(store.CheckFiles(dir.Folder()).baseOpened);
    store.OpenFiles(dir.Folder());
    EXPECT_TRUE(SamePoint(store.FacePointOf(9), test::PatternPoint(FaceSet::Base, 9)));
    // An entry is two bytes and the file ends after the first byte of this one. The 5 must
    // survive, so half an entry is not taken over.
    EXPECT_TRUE(SamePoint(store.FacePointOf(10), FacePoint{5, 0}));
    EXPECT_TRUE(SamePoint(store.FacePointOf(800), FacePoint{0, 6}));
    EXPECT_FALSE(store.IsFileOpen(FaceFileId::ExpansionPoints));
}

TEST_F(OpenStore, StoredImageReadsTheRecordsAndLeavesTheCache) {
    Open();
    // Both ends of the range count: two faces in three sizes make the six images expected below.
    // The faces read afterwards lie outside the range, so they must come from the archives.
    store.RefillCache(0, 1);
    const int cached = store.CachedImageCount();
    ASSERT_EQ(cached, 6);
    const std::tuple<int, FaceSet, int> faces[] = {{785, FaceSet::Base, 785}, {787, FaceSet::Expansion, 1}};
    for (const auto& [slot, set, record] : faces) {
        for (FaceSize size : kAllFaceSizes) ExpectRecord(test::StoredBytes(store, slot, size).data(), set, size, record);
        EXPECT_EQ(store.CachedImageCount(), cached);
        EXPECT_EQ(store.CachedImage(slot, FaceSize::Large), nullptr);
    }
}

TEST_F(OpenStore, StoredImageTakesTheStoredImageOfASizeAndTheRecordsOfTheOthers) {
    Open();
    const std::vector<uint8_t> imported = Filled(FaceSize::Small, 0x42);
    // Only the small image is replaced, so just its bit is flagged. The large one has no changed
    // copy and still comes from record 2.
    store.StoreImage(2, FaceSize::Small, imported.data());
    EXPECT_EQ(store.DirtyFlags(2), ImageBit(FaceSize::Small));
    EXPECT_EQ(test::StoredBytes(store, 2, FaceSize::Small), imported);
    ExpectRecord(test::StoredBytes(store, 2, FaceSize::Large).data(), FaceSet::Base, FaceSize::Large, 2);
}

TEST_F(OpenStore, StoredImageIsNeutralWhereARecordCannotBeReadInFull) {
    Open();
    // The small archive now ends half-way into record 2's pixels.
    Truncate(FaceFileId::BaseSmall, RecordPixelOffset(FaceSize::Small, 2) + 100);
    // One buffer for every read, so that leftovers of a readable face would show.
    std::vector<uint8_t> image(static_cast<size_t>(kSmallPixelBytes));
    // Slot 2 has part of its pixels left and slot 785 lies wholly behind the new end. Both must
    // give a full neutral image, not a mixture of read and old bytes.
    for (int slot : {2, 785}) {
        // Puts the pixels of a readable face in the buffer first.
        store.StoredImage(0, FaceSize::Small, image.data());
        store.StoredImage(slot, FaceSize::Small, image.data());
        EXPECT_EQ(image, Filled(FaceSize::Small, kNeutralIndex)) << slot;
        ExpectRecord(test::StoredBytes(store, slot, FaceSize::Large).data(), FaceSet::Base, FaceSize::Large, slot);
        ExpectRecord(test::StoredBytes(store, slot, FaceSize::Tiny).data(), FaceSet::Base, FaceSize::Tiny, slot);
    }
}

// Unlike StoredImage, which fills in a neutral image, ReadImage reports failure and writes
// nothing, so the caller keeps what it had.
TEST_F(OpenStore, ReadImageIsTrueOnlyForAWholeRecordAndOtherwiseLeavesTheTarget) {
    Open();
    Truncate(FaceFileId::BaseTiny, RecordPixelOffset(FaceSize::Tiny, 2) + 1);
    std::vector<uint8_t> target(static_cast<size_t>(kLargePixelBytes));
    EXPECT_TRUE(store.ReadImage(target.data(), 786, FaceSize::Large));
    ExpectRecord(target.data(), FaceSet::Expansion, FaceSize::Large, 0);

    struct Case {
        int slot;
        FaceSize size;
    };
    // The first two slots are in use but their tiny records are cut or gone; the last two lie just
    // outside the valid slots.
    for (const Case c : {Case{2, FaceSize::Tiny}, Case{785, FaceSize::Tiny}, Case{-1, FaceSize::Small},
                         Case{kSlotCount, FaceSize::Small}}) {
        std::vector<uint8_t> untouched = Filled(c.size, 0x5A);
        EXPECT_FALSE(store.ReadImage(untouched.data(), c.slot, c.size)) << c.slot;
        EXPECT_EQ(untouched, Filled(c.size, 0x5A)) << c.slot;
    }
    EXPECT_EQ(store.CachedImageCount(), 0);
}

TEST_F(OpenStore, RefillCacheHoldsExactlyTheRangeAndTheChangedImages) {
    Open();
    // Whatever the cache held before: an older range, an imported image
    // inside the new range and a replaced face outside it.
    store.RefillCache(0, 2);
    const std::vector<uint8_t> imported = Filled(FaceSize::Large, 0x11);
    store.StoreImage(784, FaceSize::Large, imported.data());
    // Changing one pixel of one size still flags all three images of the face, which accounts for
    // the 3 in the counts below.
    test::ReplaceFace(store, 48, [](FaceSize size, uint8_t* image) {
        if (size == FaceSize::Tiny) image[0] = 0x99;
    });
    for (FaceSize size : kAllFaceSizes) test::StoredBytes(store, 1, size);  // reading a face caches nothing

    store.RefillCache(783, 785);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (FaceSize size : kAllFaceSizes) {
            const bool flagged = (store.DirtyFlags(slot) & ImageBit(size)) != 0;
            const bool inRange = slot >= 783 && slot <= 785;
            // An image must be cached exactly when it is in the range or changed. Checking all
            // slots also catches leftovers of the older range 0 to 2.
            ASSERT_EQ(store.CachedImage(slot, size) != nullptr, inRange || flagged) << slot << "/" << SizeIndex(size);
            // Changed images are left out here because they differ from the archive; refilling
            // must not overwrite them with the record.
            if (inRange && !flagged) ExpectRecord(store.CachedImage(slot, size), FaceSet::Base, size, slot);
        }
    }
    EXPECT_EQ(Bytes(store.CachedImage(784, FaceSize::Large), FaceSize::Large), imported);
    EXPECT_EQ(store.CachedImage(48, FaceSize::Tiny)[0], 0x99);
    // Slots 783 to 785 give 9 images, with the changed large image of 784 among them, and the 3 of
    // slot 48 come on top.
    EXPECT_EQ(store.CachedImageCount(), 9 + 3);

    store.RefillCache(830, 900);  // the list never asks beyond its faces, but clamp anyway
    // Clamped to slots 830 to 835, the range holds 18 images. The changed large image of 784 is
    // now outside it and counts separately, as do the 3 of slot 48, which makes 22.
    EXPECT_EQ(store.CachedImageCount(), 6 * 3 + 1 + 3);
    ExpectRecord(store.CachedImage(835, FaceSize::Small), FaceSet::Expansion, FaceSize::Small, 49);
}

// The cache takes zeros for such a record, whereas StoredImage gives kNeutralIndex. The failure
// concerns one size: the small image of the same face is still loaded.
TEST_F(OpenStore, RefillCacheCachesZerosForAnUnreadableRecord) {
    Open();
    Truncate(FaceFileId::BaseLarge, RecordPixelOffset(FaceSize::Large, 1) + 10);
    store.RefillCache(1, 1);
    EXPECT_EQ(Bytes(store.CachedImage(1, FaceSize::Large), FaceSize::Large), Filled(FaceSize::Large, 0));
    ExpectRecord(store.CachedImage(1, FaceSize::Small), FaceSet::Base, FaceSize::Small, 1);
}

TEST_F(OpenStore, EditsFlagOnlyFacesInUse) {
    Open();
    test::FlagFacePoint(store, 49);
    // Flagging the point alone sets no image bit. The later replacement adds the image bits and
    // must keep this one.
    EXPECT_EQ(store.DirtyFlags(49), kPointBit);
    test::ReplaceFace(store, 49, [](FaceSize size, uint8_t* image) {
        if (size == FaceSize::Large) image[5] = 0x77;
    });
    EXPECT_EQ(store.DirtyFlags(49), kImageBits | kPointBit);
    EXPECT_EQ(store.CachedImage(49, FaceSize::Large)[5], 0x77);
    ExpectRecord(store.CachedImage(49, FaceSize::Tiny), FaceSet::Base, FaceSize::Tiny, 49);

    for (int slot : {-1, kSlotCount}) {
        test::ReplaceFace(store, slot);
        test::FlagFacePoint(store, slot);
        store.StoreImage(slot, FaceSize::Small, Filled(FaceSize::Small, 1).data());
    }
    // The three images of slot 49 are all there is, so the calls for slots outside the range added
    // nothing.
    EXPECT_EQ(store.CachedImageCount(), 3);

    store.DiscardChanges();
    EXPECT_FALSE(store.IsModified());
    EXPECT_EQ(store.DirtyFlags(49), 0);
    // Discarding empties the cache along with the flags, so the next read goes back to the
    // archives.
    EXPECT_EQ(store.CachedImageCount(), 0);
}

// A part of a face from outside (an import, a pack): an image is stored as
// StoreImage stores it, a face point set and flagged; an image of the wrong
// length and a face the game lacks change nothing.
TEST_F(OpenStore, StorePartSetsJustThatPart) {
    Open();
    store.StorePart(FacePartValue{48, FacePart::TinyImage, Filled(FaceSize::Tiny, 7), {}});
    store.StorePart(FacePartValue{48, FacePart::Point, {}, FacePoint{12, 34}});
    // The data has the length of a tiny image but is offered as a small one, so slot 49 must stay
    // unflagged.
    store.StorePart(FacePartValue{49, FacePart::SmallImage, Filled(FaceSize::Tiny, 7), {}});
    for (int slot : {-1, kSlotCount}) store.StorePart(FacePartValue{slot, FacePart::Point, {}, FacePoint{1, 1}});
    EXPECT_EQ(store.DirtyFlags(48), FaceParts(ImageBit(FaceSize::Tiny) | kPointBit));
    EXPECT_EQ(test::StoredBytes(store, 48, FaceSize::Tiny), Filled(FaceSize::Tiny, 7));
    EXPECT_TRUE(SamePoint(store.FacePointOf(48), FacePoint{12, 34}));
    EXPECT_EQ(store.DirtyFlags(49), 0);
    // Just the tiny image of slot 48 is cached; setting a point needs no image.
    EXPECT_EQ(store.CachedImageCount(), 1);
}

// With a base archive missing the check fails and the face count is 0, so even slot 0 is out of
// range for edits and for filling the cache. The tables from Initialize remain, which is why
// reading still gives a neutral image and saving, with nothing flagged, succeeds.
TEST(FaceStoreFailedCheck, NothingCanBeFlaggedOrSaved) {
    TempDir dir;
    test::MakeSparseGameDir(dir.Path(), test::SparseDirOptions{.filled = {}});
    fs::remove(test::GameFile(dir.Path(), FaceFileId::BaseTiny));
    FaceStore store;
    ASSERT_TRUE(store.Initialize());
    EXPECT_FALSE(store.CheckFiles(dir.Folder()).baseOpened);
    EXPECT_EQ(store.FaceCount(), 0);
    test::ReplaceFace(store, 0);
    test::FlagFacePoint(store, 0);
    store.StoreImage(0, FaceSize::Large, Filled(FaceSize::Large, 3).data());
    store.RefillCache(0, 10);
    EXPECT_FALSE(store.IsModified());
    EXPECT_EQ(store.CachedImageCount(), 0);
    EXPECT_TRUE(store.Save().Ok());
    EXPECT_EQ(test::StoredBytes(store, 0, FaceSize::Large), Filled(FaceSize::Large, kNeutralIndex));
}

// 785 base records (the small archive is one short): the expansion faces
// follow at slot 785, and each keeps its own records and face-point entry.
class ShortBaseStore : public OpenStore {
protected:
    void SetUp() override {
        test::SparseDirOptions options;
        // One archive with 785 records is enough to lower the base count for all sizes, since a
        // face needs a record in each. The total drops from 836 to 835.
        options.baseRecords[SizeIndex(FaceSize::Small)] = kBaseFaceCount - 1;
        Open(options);
        ASSERT_EQ(store.BaseCount(), kBaseFaceCount - 1);
        ASSERT_EQ(store.FaceCount(), kSlotCount - 1);
    }
};

TEST_F(ShortBaseStore, SlotsLabelsAndFacePointsFollowTheRecords) {
    struct Case {
        int slot;
        FaceSet set;
        int record;
        int entry;
        const char* label;
    };
    // Slot 785 would be base record 785 with complete archives; here it is expansion record 0. The
    // label goes with the point entry and not with the slot, so the face is still called [800].
    const Case cases[] = {
        {784, FaceSet::Base, 784, 784, "[784]"},
        {785, FaceSet::Expansion, 0, kExpansionFirstEntry, "[800]"},
        {834, FaceSet::Expansion, 49, kExpansionFirstEntry + 49, "[849]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const FaceAddress address = store.AddressOf(c.slot);
        EXPECT_EQ(address.set, c.set);
        EXPECT_EQ(address.record, c.record);
        EXPECT_EQ(address.pointEntry, c.entry);
        EXPECT_STREQ(store.Label(c.slot), c.label);
        // The point is looked up by the record within its own set, so the shifted slots must not
        // shift the points.
        EXPECT_TRUE(SamePoint(store.FacePointOf(c.slot), test::PatternPoint(c.set, c.record)));
        for (FaceSize size : kAllFaceSizes) ExpectRecord(test::StoredBytes(store, c.slot, size).data(), c.set, size, c.record);
    }
}

TEST_F(ShortBaseStore, EachFaceIsWrittenBackWhereItWasRead) {
    // The last base face, the first expansion face and the last one: both sides of the shifted
    // border and the end of the table.
    const std::vector<int> slots = {784, 785, 834};
    for (int slot : slots) {
        // The low byte of the slot gives each face its own filling: 16 for 784, 17 for 785 and 66
        // for 834.
        test::FillFace(store, slot, uint8_t(slot & 0xFF));
        *store.FacePointOf(slot) = FacePoint{uint8_t(slot % 79), 57};
        // Writing through the pointer changes the table but sets no flag, so the point has to be
        // flagged for Save to pick it up.
        test::FlagFacePoint(store, slot);
    }
    ASSERT_TRUE(store.Save().Ok());

    for (int slot : slots) {
        SCOPED_TRACE(slot);
        // The file position comes from the address, so slot 785 is looked for in record 0 of the
        // expansion archives.
        const FaceAddress address = store.AddressOf(slot);
        for (FaceSize size : kAllFaceSizes)
            EXPECT_EQ(test::ReadAt(File(ArchiveFile(address.set, size)), RecordPixelOffset(size, address.record),
                                   size_t(FacePixelBytes(size))),
                      Filled(size, uint8_t(slot & 0xFF)));
        EXPECT_EQ(test::ReadAt(File(PointFile(address.set)), FacePointOffset(address.record), 2),
                  (std::vector<uint8_t>{uint8_t(slot % 79), 57}));
    }
    // Base record 785 and its face point were never a face here.
    EXPECT_EQ(test::ReadAt(File(FaceFileId::BaseLarge), RecordPixelOffset(FaceSize::Large, 785), size_t(kLargePixelBytes)),
              test::RecordPattern(FaceSet::Base, FaceSize::Large, 785));
    // Had the store used the slot number as the record, slot 785 would have overwritten this entry
    // and the large record checked above.
    const FacePoint untouched = test::PatternPoint(FaceSet::Base, 785);
    EXPECT_EQ(test::ReadAt(File(FaceFileId::BasePoints), FacePointOffset(785), 2),
              (std::vector<uint8_t>{untouched.x, untouched.y}));

    // Reopened, the faces read back the same.
    store.CloseFiles();
    // Empties the cache, so the image below is read from the archive and not from the copy made by
    // the edit. CheckFiles then has to work out the slots again before OpenFiles reads the points
    // into them.
    store.DiscardChanges();
    ASSERT_TRUE(store.CheckFiles(dir.Folder()).baseOpened);
    store.OpenFiles(dir.Folder());
    EXPECT_EQ(test::StoredBytes(store, 785, FaceSize::Small), Filled(FaceSize::Small, uint8_t(785 & 0xFF)));
    EXPECT_TRUE(SamePoint(store.FacePointOf(785), FacePoint{uint8_t(785 % 79), 57}));
}

}  // namespace
}  // namespace morvex
