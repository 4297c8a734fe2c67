// Writing changes back: the positions written, what one change costs, and
// that a write which fails keeps its change for the next save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "facedata/FaceStore.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Large, small and tiny images are 57600, 5120 and 1280 bytes here, so comparing against this
// vector checks the length as well as every byte.
std::vector<uint8_t> Filled(FaceSize size, uint8_t value) { return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value); }

// Tests change a face through the store, save, then read the game files back from disk, so a stale
// cache cannot make a check pass. The helpers go through AddressOf, so the same slot number works
// for both sets: 785 is the last base record, 786 is record 0 of the expansion.
class SaveTest : public test::OpenStoreTest {
protected:
    std::vector<uint8_t> OnDisk(FaceFileId id, int64_t offset, size_t len) const { return test::ReadAt(File(id), offset, len); }
    std::vector<uint8_t> RecordOnDisk(int slot, FaceSize size) const {
        const FaceAddress address = store.AddressOf(slot);
        return OnDisk(ArchiveFile(address.set, size), RecordPixelOffset(size, address.record), size_t(FacePixelBytes(size)));
    }
    std::vector<uint8_t> PointOnDisk(int slot) const {
        const FaceAddress address = store.AddressOf(slot);
        return OnDisk(PointFile(address.set), FacePointOffset(address.record), kFacePointBytes);
    }
    // Every image of the slot replaced by `value`, and its face point moved.
    void ChangeFace(int slot, uint8_t value) {
        // Both coordinates are taken from value so that ExpectSaved can work them out again; the
        // two must keep the same moduli. 0xC3 is 195 and gives the point 37, 21. The remainders
        // stay within 0 to 78 and 0 to 57.
        test::FillFace(store, slot, value);
        *store.FacePointOf(slot) = FacePoint{uint8_t(value % 79), uint8_t(value % 58)};
        // The assignment above goes through a plain pointer, which the store cannot notice, so the
        // point has to be flagged separately or Save would have no reason to write it.
        test::FlagFacePoint(store, slot);
    }
    void ExpectSaved(int slot, uint8_t value) const {
        for (FaceSize size : kAllFaceSizes) EXPECT_EQ(RecordOnDisk(slot, size), Filled(size, value)) << SizeIndex(size);
        EXPECT_EQ(PointOnDisk(slot), (std::vector<uint8_t>{uint8_t(value % 79), uint8_t(value % 58)}));
    }
};

TEST_F(SaveTest, WritesEachChangeAtItsFixedPosition) {
    struct Expected {
        const char* file;
        int64_t offset;
        size_t len;
    };
    struct Case {
        int slot;
        std::vector<Expected> writes;
    };
    // The tiny offset of slot 785 is 785 * 1296 + 20: a record takes 1296 bytes, 1280 of them
    // pixels, and 20 bytes of headers precede the first pixels. Slot 786 starts again at 20 in the
    // expansion's own files. A face point takes two bytes, hence 785 * 2 = 1570. The rows are
    // compared by index, so their order, large, small, tiny, then point, is part of what is
    // tested.
    const Case cases[] = {
        {785, {{"G_FaceL.S9", 45228580, 57600}, {"G_FaceS.S9", 4031780, 5120}, {"G_FaceT.S9", 1017380, 1280},
               {"D_FacPnt.S9", 1570, 2}}},
        {786, {{"G_FacLPK.S9", 20, 57600}, {"G_FacSPK.S9", 20, 5120}, {"G_FacTPK.S9", 20, 1280}, {"D_FcPtPK.S9", 0, 2}}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        ChangeFace(c.slot, 0xC3);
        // A new recorder for each case, while the store stays open: the second case would count
        // extra writes if the first one's flags had outlived its save.
        test::WriteRecorder recorder;
        ASSERT_TRUE(store.Save().Ok());
        ASSERT_EQ(recorder.writes.size(), c.writes.size());
        for (size_t i = 0; i < c.writes.size(); ++i) {
            EXPECT_EQ(test::FileNameOf(recorder.writes[i].path), c.writes[i].file);
            EXPECT_EQ(recorder.writes[i].offset, c.writes[i].offset);
            EXPECT_EQ(recorder.writes[i].len, c.writes[i].len);
        }
        ExpectSaved(c.slot, 0xC3);
        EXPECT_EQ(store.DirtyFlags(c.slot), 0);
        EXPECT_NE(store.CachedImage(c.slot, FaceSize::Large), nullptr) << "saved images stay cached";
    }
    EXPECT_FALSE(store.IsModified());
    // The neighbours' records and record headers are as they were.
    EXPECT_EQ(RecordOnDisk(784, FaceSize::Large), test::RecordPattern(FaceSet::Base, FaceSize::Large, 784));
    // This header ends right where the pixels just written to slot 786 begin, so a write starting
    // too early would show here.
    EXPECT_EQ(OnDisk(FaceFileId::ExpansionTiny, kArchiveHeaderBytes, kRecordHeaderBytes),
              std::vector<uint8_t>(kRecordHeaderBytes, 0xEE));
}

TEST_F(SaveTest, AMovedFacePointAloneIsOneTwoByteWrite) {
    Open();
    *store.FacePointOf(3) = FacePoint{78, 57};
    test::FlagFacePoint(store, 3);
    test::WriteRecorder recorder;
    ASSERT_TRUE(store.Save().Ok());
    ASSERT_EQ(recorder.writes.size(), 1u);
    EXPECT_EQ(test::FileNameOf(recorder.writes[0].path), "D_FacPnt.S9");
    EXPECT_EQ(recorder.writes[0].offset, 6);
    EXPECT_EQ(recorder.writes[0].len, 2u);
    EXPECT_EQ(PointOnDisk(3), (std::vector<uint8_t>{78, 57}));
    // Cleared so that the second save is counted alone.
    recorder.writes.clear();
    ASSERT_TRUE(store.Save().Ok());
    EXPECT_TRUE(recorder.writes.empty()) << "nothing left to write";
}

TEST_F(SaveTest, AFailedWriteKeepsItsChangeUntilASaveSucceeds) {
    Open();
    ChangeFace(2, 0x21);
    // Slot 784 gets a small image only, unlike slot 2, so both slots fail on the same file but
    // only slot 2 has other parts that can succeed.
    const std::vector<uint8_t> imported = Filled(FaceSize::Small, 0x31);
    store.StoreImage(784, FaceSize::Small, imported.data());
    {
        // The named file's writes fail only while this object lives; the block must end before the
        // later save that is expected to succeed.
        test::WriteRecorder failing("G_FaceS.S9");
        const SaveResult result = store.Save();
        ASSERT_EQ(result.failures.size(), 2u);
        EXPECT_EQ(result.failures[0].slot, 2);
        EXPECT_EQ(result.failures[0].parts, ImageBit(FaceSize::Small));
        EXPECT_EQ(result.failures[1].slot, 784);
        EXPECT_EQ(result.failures[1].parts, ImageBit(FaceSize::Small));
    }
    // Flags are cleared part by part: the large and tiny images and the point of slot 2 were
    // written, so only the small bit remains.
    EXPECT_EQ(store.DirtyFlags(2), ImageBit(FaceSize::Small));
    EXPECT_EQ(store.DirtyFlags(784), ImageBit(FaceSize::Small));
    EXPECT_TRUE(store.IsModified());
    EXPECT_EQ(RecordOnDisk(2, FaceSize::Small), test::RecordPattern(FaceSet::Base, FaceSize::Small, 2));
    EXPECT_EQ(RecordOnDisk(2, FaceSize::Large), Filled(FaceSize::Large, 0x21)) << "what could be written was";

    // The kept change survives a refill of the cache and the next save writes it.
    store.RefillCache(100, 120);
    // The refill was asked for 100 and 120, far from slots 2 and 784, so their unsaved images must
    // have been kept because they are flagged.
    ASSERT_TRUE(store.Save().Ok());
    ExpectSaved(2, 0x21);
    EXPECT_EQ(RecordOnDisk(784, FaceSize::Small), imported);
    EXPECT_FALSE(store.IsModified());
}

TEST_F(SaveTest, ChangesToAFileThatIsNotOpenStayFlagged) {
    test::SparseDirOptions options;
    options.withPoints = false;
    Open(options);
    ASSERT_FALSE(store.IsFileOpen(FaceFileId::BasePoints));
    ChangeFace(1, 0x44);
    const SaveResult result = store.Save();
    // One failure entry carrying only the point bit: the three images were written although the
    // point file is missing.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].slot, 1);
    EXPECT_EQ(result.failures[0].parts, kPointBit);
    EXPECT_EQ(store.DirtyFlags(1), kPointBit);
    EXPECT_EQ(RecordOnDisk(1, FaceSize::Tiny), Filled(FaceSize::Tiny, 0x44));
}

#ifndef _WIN32  // the Windows layer's own tests cover its read-only files
TEST_F(SaveTest, AReadOnlyArchiveStillShowsItsFacesButKeepsTheirChanges) {
    // The shared Open() is not used here, because the file must refuse writing before the store
    // opens it.
    test::MakeSparseGameDir(dir.Path());
    test::ReadOnlyFile readOnly(File(FaceFileId::BaseTiny));
    // If the file still accepted writes, the save would succeed and the failure expected below
    // could not occur.
    if (!readOnly.Works()) GTEST_SKIP() << "this machine cannot make a file refuse writing";
    ASSERT_TRUE(store.Initialize());
    ASSERT_TRUE(store.CheckFiles(dir.Folder()).baseOpened);
    store.OpenFiles(dir.Folder());
    ASSERT_TRUE(store.IsFileOpen(FaceFileId::BaseTiny));
    EXPECT_FALSE(store.IsFileWritable(FaceFileId::BaseTiny));

    EXPECT_EQ(test::StoredBytes(store, 48, FaceSize::Tiny), test::RecordPattern(FaceSet::Base, FaceSize::Tiny, 48));
    ChangeFace(48, 0x55);
    const SaveResult result = store.Save();
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].parts, ImageBit(FaceSize::Tiny));
    EXPECT_EQ(RecordOnDisk(48, FaceSize::Tiny), test::RecordPattern(FaceSet::Base, FaceSize::Tiny, 48));
    EXPECT_EQ(RecordOnDisk(48, FaceSize::Small), Filled(FaceSize::Small, 0x55));
}

#endif

TEST_F(SaveTest, WithoutTheExpansionNoSaveTouchesItsFiles) {
    test::SparseDirOptions options;
    options.withExpansion = false;
    Open(options);
    // Its point file alone does not bring the expansion set back.
    test::WritePointFile(File(FaceFileId::ExpansionPoints), FaceSet::Expansion, kExpansionFaceCount);
    // Closed and checked again so that the store sees the directory with the new point file in it.
    store.CloseFiles();
    ASSERT_TRUE(store.CheckFiles(dir.Folder()).baseOpened);
    store.OpenFiles(dir.Folder());
    ASSERT_EQ(store.FaceCount(), kBaseFaceCount);

    // With 786 base faces, 785 is the last valid slot and 786 the first invalid one. ChangeFace
    // still writes through FacePointOf(786), so that call must return a usable pointer even for a
    // slot that is not a face.
    ChangeFace(785, 0x66);
    ChangeFace(786, 0x67);  // not a face: nothing is flagged
    store.StoreImage(800, FaceSize::Large, Filled(FaceSize::Large, 1).data());
    EXPECT_EQ(store.DirtyFlags(786), 0);
    EXPECT_EQ(store.DirtyFlags(800), 0);
    test::WriteRecorder recorder;
    ASSERT_TRUE(store.Save().Ok());
    // Three images and the face point of slot 785, and nothing for 786 or 800.
    EXPECT_EQ(recorder.writes.size(), 4u);
    for (const auto& write : recorder.writes) {
        const std::string name = test::FileNameOf(write.path);
        for (FaceFileId id : {FaceFileId::ExpansionLarge, FaceFileId::ExpansionSmall, FaceFileId::ExpansionTiny,
                              FaceFileId::ExpansionPoints})
            EXPECT_NE(name, FaceFileName(id));
    }
    ExpectSaved(785, 0x66);
}

}  // namespace
}  // namespace morvex
