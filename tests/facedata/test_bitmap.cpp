/*
 * Checks reading and writing of 8-bit bitmap files and the conversion of palette images to 32-bit
 * colours. Images come from a computed pixel pattern. They are either written by WriteBitmapFile
 * and inspected byte by byte or read back, or laid out by MakeBitmap from a BitmapLayout whose
 * fields a test changes one case at a time. Reads go into a caller's buffer that was filled
 * beforehand, so a refused file must return false and also leave that filling in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "facedata/Bitmap.h"
#include "facedata/BitmapHeader.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The row term makes each row start differently, so swapped or shifted rows show up. At width 64 a
// row adds 64 * 31 + 5 = 1989, which is 197 modulo 256; without the 5 it would be 192 and the rows
// would repeat after four. The seed shifts all values, so images of equal size can be told apart.
std::vector<uint8_t> Picture(int width, int height, int seed = 0) {
    std::vector<uint8_t> image(size_t(width) * size_t(height));
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 31 + i / size_t(width) * 5 + seed);
    return image;
}

// A bitmap file as other programs make them.
struct BitmapLayout {
    int32_t width = 64;
    int32_t height = -80;  // negative: top-down
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    int colours = 256;
    std::string type = "BM";
    int64_t pixelBytes = -1;  // -1: |width| x |height|
    int64_t declaredOffset = -1;  // bfOffBits when it should not match the layout
};

// Stores the low bytes of v, lowest first, whatever the byte order of the machine. The vector must
// already reach at + bytes, as nothing here grows it.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Lays out file header, info header, colour table and pixels without gaps. With the defaults the
// pixels begin at 14 + 40 + 256 * 4 = 1078. The rows are stored in the order given, so a caller
// with a positive height has to pass them bottom row first.
std::vector<uint8_t> MakeBitmap(const BitmapLayout& s, const std::vector<uint8_t>& rows) {
    const size_t tableEnd = 14 + s.infoSize + size_t(s.colours) * 4;
    const size_t offset = tableEnd;  // pixels right after the colour table
    // A count set by the test may be shorter than the rows, to cut the pixels off, or longer, in
    // which case the rows repeat to fill the space.
    const size_t count = s.pixelBytes < 0 ? rows.size() : size_t(s.pixelBytes);
    std::vector<uint8_t> b(std::max(tableEnd, offset + count), 0x5A);
    b[0] = uint8_t(s.type[0]);
    b[1] = uint8_t(s.type[1]);
    Put(b, 2, uint32_t(b.size()), 4);
    Put(b, 6, 0, 4);
    // A declared offset changes just this field, not where the pixels really are.
    Put(b, 10, uint32_t(s.declaredOffset < 0 ? offset : size_t(s.declaredOffset)), 4);
    std::fill(b.begin() + 14, b.begin() + 14 + s.infoSize, 0);
    Put(b, 14, s.infoSize, 4);
    Put(b, 18, uint32_t(s.width), 4);
    Put(b, 22, uint32_t(s.height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, s.bitCount, 2);
    Put(b, 30, s.compression, 4);
    Put(b, 46, uint32_t(s.colours), 4);
    // These colours are a simple counting series, so a reader that translated pixels through the
    // file's own table would return other values than the ones stored.
    for (int i = 0; i < s.colours; ++i) Put(b, 14 + s.infoSize + size_t(i) * 4, uint32_t(0x00102030 + i), 4);
    for (size_t i = 0; i < count && offset + i < b.size(); ++i) b[offset + i] = rows[i % rows.size()];
    return b;
}

// The test in the loop compares before it decrements, so the unsigned row index ends after row 0
// instead of wrapping round.
std::vector<uint8_t> RowsReversed(const std::vector<uint8_t>& image, int width) {
    std::vector<uint8_t> out;
    for (size_t row = image.size() / size_t(width); row-- > 0;)
        out.insert(out.end(), image.begin() + row * width, image.begin() + (row + 1) * width);
    return out;
}

TEST(BitmapFile, WrittenBytesFollowTheFormat) {
    TempDir dir;
    const std::vector<uint8_t> image = Picture(32, 40);
    // The size expected below is 14 + 40 + 1024 bytes of headers and colours, then 32 * 40 = 1280
    // pixels: 2358 in all.
    ASSERT_TRUE(WriteBitmapFile(dir.Folder() / "t.bmp", image.data(), BuiltInPalette(), 32, 40));
    const std::vector<uint8_t> b = ReadBytes(dir.Path() / "t.bmp");
    ASSERT_EQ(b.size(), 2358u);
    // The top byte is widened to unsigned before the shift, because shifting it as an int could
    // reach the sign bit.
    auto u32 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(2), 2358u);
    EXPECT_EQ(u32(6), 0u);  // both reserved fields
    EXPECT_EQ(u32(10), 1078u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(int32_t(u32(18)), 32);
    // A negative height marks the rows as stored top-down, which is why the pixels can be compared
    // with the image in one piece.
    EXPECT_EQ(int32_t(u32(22)), -40);
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 8);
    EXPECT_EQ(u32(30), 0u);   // uncompressed
    EXPECT_EQ(u32(34), 0u);   // image size
    EXPECT_EQ(u32(38), 0u);   // x resolution
    EXPECT_EQ(u32(42), 72u);  // y resolution
    EXPECT_EQ(u32(46), 256u);
    EXPECT_EQ(u32(50), 0u);
    EXPECT_EQ(0, std::memcmp(b.data() + 54, BuiltInPalette(), kPaletteBytes));
    EXPECT_EQ(0, std::memcmp(b.data() + 1078, image.data(), image.size()));
}

TEST(BitmapFile, RoundTripsEverySizeAndReplacesOldFiles) {
    TempDir dir;
    const std::filesystem::path path = dir.Folder() / "face.bmp";
    // At 100000 bytes this is longer than the largest file written below, 58678 bytes, so the size
    // check fails if old content survives behind the new.
    WriteBytes(dir.Path() / "face.bmp", std::vector<uint8_t>(100000, 0xCC));  // longer old content
    for (FaceSize size : kAllFaceSizes) {
        const int w = FaceWidth(size), h = FaceHeight(size);
        const std::vector<uint8_t> image = Picture(w, h, SizeIndex(size));
        ASSERT_TRUE(WriteBitmapFile(path, image.data(), BuiltInPalette(), w, h));
        EXPECT_EQ(int64_t(std::filesystem::file_size(dir.Path() / "face.bmp")), BitmapFileBytes(w, h));
        std::vector<uint8_t> read(image.size(), 0);
        ASSERT_TRUE(ReadBitmapFile(path, read.data(), w, h));
        EXPECT_EQ(read, image);
    }
    EXPECT_EQ(BitmapFileBytes(240, 240), 58678);
    EXPECT_EQ(BitmapFileBytes(64, 80), 6198);
}

TEST(BitmapFile, FailedWritesAreReportedAndLeaveNoFile) {
    TempDir dir;
    const std::vector<uint8_t> image = Picture(32, 40);
    EXPECT_FALSE(WriteBitmapFile(dir.Folder() / "none" / "t.bmp", image.data(), BuiltInPalette(), 32, 40));
    // The hook returns true to make a write fail. It stays in force until replaced, so it is taken
    // out before the first check on the result.
    SetWriteFaultHookForTesting([](const std::filesystem::path&, int64_t, size_t) { return true; });  // a full disk
    const bool written = WriteBitmapFile(dir.Folder() / "full.bmp", image.data(), BuiltInPalette(), 32, 40);
    SetWriteFaultHookForTesting(nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "full.bmp"));
}

TEST(BitmapFile, BottomUpAndTopDownReadTheSame) {
    TempDir dir;
    const std::vector<uint8_t> image = Picture(64, 80);
    BitmapLayout topDown;
    BitmapLayout bottomUp;
    // The rows are handed over reversed to match the positive height. Sixteen colours also move
    // the pixels forward to 14 + 40 + 64 = 118, so this file differs from the other in row order
    // and in offset.
    bottomUp.height = 80;
    // Another program's colour table, and only 16 colours listed: the pixels stay as they are.
    bottomUp.colours = 16;
    WriteBytes(dir.Path() / "td.bmp", MakeBitmap(topDown, image));
    WriteBytes(dir.Path() / "bu.bmp", MakeBitmap(bottomUp, RowsReversed(image, 64)));
    for (const char* name : {"td.bmp", "bu.bmp"}) {
        std::vector<uint8_t> read(image.size(), 0);
        ASSERT_TRUE(ReadBitmapFile(dir.Folder() / name, read.data(), 64, 80)) << name;
        EXPECT_EQ(read, image) << name;
    }
}

TEST(BitmapFile, LongerInfoHeaderFoundThroughPixelOffset) {
    TempDir dir;
    const std::vector<uint8_t> image = Picture(32, 40);
    // The pixels start at 14 + 124 + 1024 = 1162 here. A reader that took 1078 for granted would
    // begin 84 bytes early, inside the colour table.
    BitmapLayout v5;
    v5.width = 32;
    v5.height = -40;
    v5.infoSize = 124;
    WriteBytes(dir.Path() / "v5.bmp", MakeBitmap(v5, image));
    std::vector<uint8_t> read(image.size(), 0);
    ASSERT_TRUE(ReadBitmapFile(dir.Folder() / "v5.bmp", read.data(), 32, 40));
    EXPECT_EQ(read, image);
}

TEST(BitmapFile, RefusedFilesLeaveTheBufferUntouched) {
    struct Case {
        const char* what;
        BitmapLayout layout;
    };
    auto with = [](auto change) { BitmapLayout s; change(s); return s; };
    // Each case departs from a readable 64 x 80 file in one respect and otherwise keeps enough
    // pixel data. Swapped sides still give 5120 pixels, so the sides themselves must be compared,
    // and INT32_MIN has no positive counterpart in 32 bits, so its sign cannot simply be flipped.
    const std::vector<Case> cases = {
        {"24-bit", with([](BitmapLayout& s) { s.bitCount = 24; s.colours = 0; s.pixelBytes = 64 * 80 * 3; })},
        {"4-bit", with([](BitmapLayout& s) { s.bitCount = 4; s.colours = 16; s.pixelBytes = 64 * 80 / 2; })},
        {"run-length", with([](BitmapLayout& s) { s.compression = 1; })},
        {"not BM", with([](BitmapLayout& s) { s.type = "MB"; })},
        {"width and height swapped", with([](BitmapLayout& s) { s.width = 80; s.height = -64; })},
        {"wrong height", with([](BitmapLayout& s) { s.height = 79; })},
        {"negative width", with([](BitmapLayout& s) { s.width = -64; })},
        {"most negative height", with([](BitmapLayout& s) { s.height = INT32_MIN; })},
        {"pixel data ends early", with([](BitmapLayout& s) { s.pixelBytes = 64 * 80 - 1; })},
        {"pixel offset beyond the file", with([](BitmapLayout& s) { s.declaredOffset = 1 << 20; })},
    };
    TempDir dir;
    const std::vector<uint8_t> rows = Picture(64, 80, 9);
    const std::vector<uint8_t> before(size_t(64 * 80), 0x42);
    for (const Case& c : cases) {
        WriteBytes(dir.Path() / "x.bmp", MakeBitmap(c.layout, rows));
        std::vector<uint8_t> image = before;
        EXPECT_FALSE(ReadBitmapFile(dir.Folder() / "x.bmp", image.data(), 64, 80)) << c.what;
        EXPECT_EQ(image, before) << c.what;
    }
    // Files shorter than the headers, and no file at all.
    std::vector<uint8_t> image = before;
    WriteBytes(dir.Path() / "short.bmp", std::vector<uint8_t>{'B', 'M', 0, 0, 0});
    EXPECT_FALSE(ReadBitmapFile(dir.Folder() / "short.bmp", image.data(), 64, 80));
    EXPECT_FALSE(ReadBitmapFile(dir.Folder() / "absent.bmp", image.data(), 64, 80));
    EXPECT_EQ(image, before);
}

TEST(BitmapFile, ImageToRgb32ShowsPaletteColoursTopRowFirst) {
    const std::vector<uint8_t> image = {0, 1, 143, 255, 2, 3};
    std::vector<uint32_t> out(image.size());
    ImageToRgb32(image.data(), BuiltInPalette(), 3, 2, out.data());
    // Each pixel is looked up in the palette and gets 0xFF in the top byte. The output keeps the
    // order of the input, so the first three values are the top row.
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF00F800, 0xFF000000, 0xFF1098C8, 0xFFF8F8F8, 0xFF080808, 0xFF180808}));
}

TEST(PictureMapping, BitmapBytesVerbatim) {
    BitmapFileBuffer file(BuiltInPalette(), 32, 40);
    for (int i = 0; i < kTinyPixelBytes; ++i) file.Pixels()[i] = uint8_t(i);
    std::vector<uint8_t> image(kTinyPixelBytes, 0);
    // The buffer keeps headers and pixels in one block, so stepping back by kBitmapPixelOffset
    // from the pixels reaches the first byte of the file.
    const std::vector<uint8_t> bytes(file.Pixels() - kBitmapPixelOffset, file.Pixels() + kTinyPixelBytes);
    ASSERT_TRUE(BitmapBytesToImage(bytes.data(), bytes.size(), 32, 40, image.data()));
    EXPECT_EQ(image, std::vector<uint8_t>(file.Pixels(), file.Pixels() + kTinyPixelBytes));
    std::vector<uint8_t> untouched(kTinyPixelBytes, 7);
    EXPECT_FALSE(BitmapBytesToImage(bytes.data(), bytes.size() - 1, 32, 40, untouched.data()));  // cut short
    EXPECT_FALSE(BitmapBytesToImage(bytes.data(), bytes.size(), 64, 80, untouched.data()));      // other size
    EXPECT_EQ(untouched, std::vector<uint8_t>(kTinyPixelBytes, 7));
}

}  // namespace
}  // namespace morvex
