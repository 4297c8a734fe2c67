// Reading a run of records at once, as comparing whole archives does.
#include <gtest/gtest.h>

#include <vector>

#include "StoreTestFiles.h"

namespace morvex {
namespace {

using test::RecordPattern;

class ReadImagesTest : public test::OpenStoreTest {};

TEST_F(ReadImagesTest, ARunComesApartOrInPlaceWithinOneSet) {
    Open();
    const size_t pixels = kSmallPixelBytes, record = size_t(RecordBytes(FaceSize::Small));
    std::vector<uint8_t> apart(3 * pixels);
    ASSERT_TRUE(store.ReadImages(apart.data(), 0, 3, FaceSize::Small, pixels));
    std::vector<uint8_t> inPlace(2 * record + pixels);
    ASSERT_TRUE(store.ReadImages(inPlace.data(), 0, 3, FaceSize::Small, record));
    for (int k = 0; k < 3; ++k) {
        const std::vector<uint8_t> expected = RecordPattern(FaceSet::Base, FaceSize::Small, k);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), apart.begin() + long(k * pixels))) << k;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), inPlace.begin() + long(k * record))) << k;
    }
    // The last base face and the first of the expansion are in two files.
    std::vector<uint8_t> across(2 * pixels);
    EXPECT_FALSE(store.ReadImages(across.data(), kBaseFaceCount - 1, 2, FaceSize::Small, pixels));
    EXPECT_TRUE(store.ReadImages(across.data(), kBaseFaceCount, 2, FaceSize::Small, pixels));
    EXPECT_FALSE(store.ReadImages(across.data(), kSlotCount - 1, 2, FaceSize::Small, pixels));
    EXPECT_FALSE(store.ReadImages(across.data(), 0, 2, FaceSize::Small, pixels - 1));
}

#ifndef _WIN32
// Another program shortens a game file while it is open (on Windows the
// share modes keep it from being written at all).
TEST_F(ReadImagesTest, ARunPastTheFileIsNotReadInFull) {
    Open();
    // The tiny archive loses its last record's final bytes after the check.
    std::filesystem::resize_file(File(FaceFileId::BaseTiny),
                                 uint64_t(RecordPixelOffset(FaceSize::Tiny, kBaseFaceCount - 1) + 10));
    std::vector<uint8_t> images(4 * size_t(kTinyPixelBytes));
    EXPECT_FALSE(store.ReadImages(images.data(), kBaseFaceCount - 4, 4, FaceSize::Tiny, kTinyPixelBytes));
    EXPECT_TRUE(store.ReadImages(images.data(), kBaseFaceCount - 4, 3, FaceSize::Tiny, kTinyPixelBytes));
}
#endif

}  // namespace
}  // namespace morvex
