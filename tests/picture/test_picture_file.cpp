#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "picture/FaceMapping.h"
#include "picture/PictureFile.h"
#include "picture/PictureImport.h"
#include "GameFixture.h"
#include "PictureFixtures.h"
#include "TestGameDir.h"

namespace morvex::picture {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A picture with a known colour at the top left, a gradient elsewhere.
QImage Sample(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    for (int y = 0; y < height / 4; ++y)
        for (int x = 0; x < width / 4; ++x) image.setPixel(x, y, qRgb(200, 40, 40));
    return image;
}

std::vector<uint8_t> Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << " " << writer.errorString().toStdString();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A GIF of 256 greys whose pixel (x, y) is grey (x + y) % 256.
std::vector<uint8_t> Gif(int width, int height) {
    std::vector<std::array<uint8_t, 3>> greys;
    for (int i = 0; i < 256; ++i) greys.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    return test::LzwGif(width, height, greys, [](int x, int y) { return (x + y) % 256; });
}

// Every format and bitmap depth Qt reads here decodes to its size and colours.
TEST(PictureFile, DecodesEveryFormat) {
    struct Case {
        const char* format;
        QImage::Format depth;
        int tolerance;
    };
    const Case cases[] = {
        {"png", QImage::Format_RGB32, 0},       {"png", QImage::Format_ARGB32, 0},  {"jpg", QImage::Format_RGB32, 12},
        {"bmp", QImage::Format_RGB32, 0},       {"bmp", QImage::Format_RGB888, 0}, {"bmp", QImage::Format_Indexed8, 20},
        {"bmp", QImage::Format_Mono, 255},      {"webp", QImage::Format_RGB32, 12},
        {"tiff", QImage::Format_RGB32, 0},
    };
    for (const Case& c : cases) {
        const QImage source = Sample(90, 70).convertToFormat(c.depth);
        DecodedPicture decoded;
        DecodeFailure failure;
        ASSERT_TRUE(DecodePictureBytes(Encoded(source, c.format), &decoded, &failure))
            << c.format << " " << DescribeFailure(failure);
        EXPECT_EQ(decoded.width, 90) << c.format;
        EXPECT_EQ(decoded.height, 70) << c.format;
        const QRgb expected = source.pixel(5, 5);
        EXPECT_NEAR(decoded.rgba[(5 * 90 + 5) * 4], qRed(expected), c.tolerance) << c.format << c.depth;
        EXPECT_NEAR(decoded.rgba[(5 * 90 + 5) * 4 + 1], qGreen(expected), c.tolerance) << c.format << c.depth;
        EXPECT_EQ(decoded.rgba[(5 * 90 + 5) * 4 + 3], 255) << c.format;
    }
    DecodedPicture gif;
    DecodeFailure failure;
    ASSERT_TRUE(DecodePictureBytes(Gif(300, 20), &gif, &failure)) << DescribeFailure(failure);
    EXPECT_EQ(gif.width, 300);
    EXPECT_EQ(gif.rgba[(10 * 300 + 270) * 4], 280 % 256);
}

// TIFF files as cameras, scanners and image editors write them: the codecs
// beyond Qt's own writer's (none, LZW) that the TIFF reader is built with.
TEST(PictureFile, DecodesTiffOfEachCompression) {
    const QImage source = Sample(64, 48).convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < source.height(); ++y)
        rgb.insert(rgb.end(), source.constScanLine(y), source.constScanLine(y) + source.width() * 3);
    // qCompress puts the length before a zlib stream.
    const QByteArray zlib = qCompress(reinterpret_cast<const uchar*>(rgb.data()), int(rgb.size())).mid(4);
    const std::vector<uint8_t> deflated(zlib.begin(), zlib.end());
    struct Case {
        const char* name;
        uint16_t compression;
        uint16_t photometric;  // 2 RGB, 6 YCbCr
        std::vector<uint8_t> strip;
        int tolerance;
    };
    const Case cases[] = {
        {"Deflate", 8, 2, deflated, 0},
        {"Adobe Deflate", 32946, 2, deflated, 0},
        // A whole JPEG stream in the strip, its tables with it.
        {"JPEG", 7, 6, Encoded(source, "jpg"), 12},
    };
    const uint32_t w = uint32_t(source.width()), h = uint32_t(source.height());
    for (const Case& c : cases) {
        std::vector<test::TiffTag> tags = {{256, 4, {w}}, {257, 4, {h}},  {258, 3, {8, 8, 8}},      {259, 3, {c.compression}},
                                           {262, 3, {c.photometric}}, {277, 3, {3}}, {278, 4, {h}}, {284, 3, {1}}};
        if (c.photometric == 6) tags.push_back({530, 3, {2, 2}});
        DecodedPicture decoded;
        DecodeFailure failure;
        ASSERT_TRUE(DecodePictureBytes(test::OneStripTiff(tags, c.strip), &decoded, &failure))
            << c.name << " " << DescribeFailure(failure);
        EXPECT_EQ(decoded.width, int(w)) << c.name;
        EXPECT_EQ(decoded.height, int(h)) << c.name;
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{40, 30}}) {
            const QRgb expected = source.pixel(x, y);
            const uint8_t* got = &decoded.rgba[size_t(y * int(w) + x) * 4];
            EXPECT_NEAR(got[0], qRed(expected), c.tolerance) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(got[1], qGreen(expected), c.tolerance) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(got[2], qBlue(expected), c.tolerance) << c.name << " at " << x << "," << y;
        }
    }
}

std::vector<uint8_t> Png(uint32_t width, uint32_t height) {
    // A PNG whose header claims the size; its data would not fill it.
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    std::vector<uint8_t> bytes = Encoded(tiny, "png");
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    // The header's checksum, so that readers believe it.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return bytes;
}

std::string BatchName(int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%03dL.png", slot);
    return name;
}

std::vector<uint8_t> Half(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// Nothing that cannot be decoded in full gets through, and each says why.
TEST(PictureFile, RefusesWhatCannotBeDecoded) {
    const QImage sample = Sample(300, 200);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Problem problem;
    };
    const Case cases[] = {
        {"empty file", {}, Problem::NotPicture},
        {"text", {'h', 'e', 'l', 'l', 'o'}, Problem::NotPicture},
        {"truncated png", Half(Encoded(sample, "png")), Problem::Broken},
        {"truncated jpeg", Half(Encoded(sample, "jpg")), Problem::Broken},
        {"truncated gif", Half(Gif(300, 200)), Problem::Broken},
        {"truncated bitmap", Half(Encoded(sample, "bmp")), Problem::Broken},
        {"too wide", Png(16385, 10), Problem::TooLarge},
        {"too many pixels", Png(16384, 16385), Problem::TooLarge},
        {"no pixels", Png(0, 0), Problem::Empty},
    };
    for (const Case& c : cases) {
        DecodedPicture decoded;
        decoded.width = 7;
        DecodeFailure failure;
        EXPECT_FALSE(DecodePictureBytes(c.bytes, &decoded, &failure)) << c.name;
        if (c.problem == Problem::Empty)  // readers refuse a zero size as damage or as no size
            EXPECT_NE(failure.problem, Problem::None) << c.name;
        else
            EXPECT_EQ(failure.problem, c.problem) << c.name << ": " << DescribeFailure(failure);
        EXPECT_EQ(decoded.width, 7) << c.name;  // left as it was
        EXPECT_FALSE(DescribeFailure(failure).empty());
    }
    DecodedPicture decoded;
    DecodeFailure failure;
    EXPECT_FALSE(DecodePicture("/nonexistent/000L.png", &decoded, &failure));
    EXPECT_EQ(failure.problem, Problem::CannotRead);
}

// A bitmap whose pixels are bit fields, as many programs write 32-bit and
// 16-bit bitmaps: a 40-byte header followed by the three masks, or a V5
// header (124 bytes) holding them, then rows of 4 or 2 bytes a pixel.
std::vector<uint8_t> BitFieldsBitmap(int width, int height, int bits, bool v5) {
    const uint32_t red = bits == 32 ? 0x00FF0000u : 0xF800u, green = bits == 32 ? 0x0000FF00u : 0x07E0u,
                   blue = bits == 32 ? 0x000000FFu : 0x001Fu;
    const int headerBytes = v5 ? 124 : 40, masks = v5 ? 0 : 12;
    const int rowBytes = (width * bits + 31) / 32 * 4;
    const uint32_t offset = uint32_t(14 + headerBytes + masks);
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b) out.push_back(uint8_t(v >> (8 * b)));
    };
    out = {'B', 'M'};
    put(offset + uint32_t(rowBytes * height), 4);
    put(0, 4);
    put(offset, 4);
    put(uint32_t(headerBytes), 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(uint32_t(bits), 2);
    put(3, 4);  // bit fields
    put(uint32_t(rowBytes * height), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    put(red, 4);  // the masks: after the header, or its own next fields (V5)
    put(green, 4);
    put(blue, 4);
    if (v5) {
        put(0, 4);  // alpha mask
        put(0x73524742, 4);  // 'sRGB'
        out.resize(14 + 124, 0);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) put(bits == 32 ? 0x00C04020u : 0xC104u, bits / 8);
        out.resize(offset + size_t(rowBytes) * size_t(y + 1), 0);
    }
    return out;
}

// Every bitmap whose file ends inside its pixels is refused as such,
// whatever its pixels' form (Qt would show the missing rows black).
TEST(PictureFile, ABitmapEndingInsideItsPixelsIsRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> whole;
    };
    const Case cases[] = {
        {"32-bit bit fields", BitFieldsBitmap(240, 240, 32, false)},
        {"32-bit bit fields, V5 header", BitFieldsBitmap(240, 240, 32, true)},
        {"16-bit 565", BitFieldsBitmap(64, 80, 16, false)},
        {"24-bit", Encoded(Sample(64, 80), "bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture decoded;
        DecodeFailure failure;
        EXPECT_TRUE(DecodePictureBytes(c.whole, &decoded, &failure)) << DescribeFailure(failure);
        std::vector<uint8_t> cut = c.whole;
        cut.resize(cut.size() - 100);
        EXPECT_FALSE(DecodePictureBytes(cut, &decoded, &failure));
        EXPECT_EQ(failure.problem, Problem::Broken);
        EXPECT_EQ(failure.cause, Cause::EndsInsidePixels) << DescribeFailure(failure);
    }
}

// A Targa file: 18 bytes of header, then blue, green, red a pixel, and
// for version 2 the footer. Its first bytes look like an icon directory to
// Qt's icon reader.
std::vector<uint8_t> Targa(int width, int height, bool footer) {
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                                uint8_t(height), uint8_t(height >> 8), 24, 0x20};
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), {40, 80, 200});
    if (footer) {
        out.resize(out.size() + 8, 0);
        for (char c : std::string("TRUEVISION-XFILE.")) out.push_back(uint8_t(c));
        out.push_back(0);
    }
    return out;
}

// The kind of a picture is told by its content, whatever its name: a Targa
// header is no icon, and a file of a gigabyte is never read whole.
TEST(PictureFile, ContentDecidesTheKind) {
    TempDir dir;
    DecodedPicture decoded;
    DecodeFailure failure;
    for (bool footer : {false, true}) {
        test::WriteBytes(dir.Path() / "000L.png", Targa(4, 2, footer));
        if (DecodePicture(dir.Folder() / "000L.png", &decoded, &failure)) {
            EXPECT_TRUE(footer);
            EXPECT_EQ(decoded.width, 4);
            EXPECT_EQ(decoded.rgba[0], 200);
        } else {
            // Only version 2 is read, and only by a build with a Targa reader.
            EXPECT_EQ(failure.problem, Problem::NoReader);
            EXPECT_EQ(failure.format, "tga");
            EXPECT_EQ(DescribeFailure(failure).rfind("a tga picture, which this build of Morvex has no reader for", 0), 0u)
                << DescribeFailure(failure);
        }
    }

    test::WriteBytes(dir.Path() / "001L.png", Encoded(Sample(32, 32), "ico"));
    ASSERT_TRUE(DecodePicture(dir.Folder() / "001L.png", &decoded, &failure)) << DescribeFailure(failure);
    EXPECT_EQ(decoded.width, 32);

    // A gigabyte of nothing, and one after a small picture.
    test::WriteBytes(dir.Path() / "002L.png", {});
    fs::resize_file(dir.Path() / "002L.png", uint64_t(1) << 30);
    EXPECT_FALSE(DecodePicture(dir.Folder() / "002L.png", &decoded, &failure));
    EXPECT_EQ(failure.problem, Problem::NotPicture);
    test::WriteBytes(dir.Path() / "003L.png", Encoded(Sample(8, 8), "png"));
    fs::resize_file(dir.Path() / "003L.png", uint64_t(1) << 30);
    ASSERT_TRUE(DecodePicture(dir.Folder() / "003L.png", &decoded, &failure)) << DescribeFailure(failure);
    EXPECT_EQ(decoded.width, 8);

    fs::create_directory(dir.Path() / "004L.png");
    EXPECT_FALSE(DecodePicture(dir.Folder() / "004L.png", &decoded, &failure));
    EXPECT_EQ(failure.problem, Problem::CannotRead);
    EXPECT_EQ(failure.openFailure, OpenFailure::NotAFile);
}

TEST(PictureFile, IndexedPngKeepsIndicesAndPalette) {
    TempDir dir;
    std::vector<uint8_t> image(kSmallPixelBytes);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13);
    const std::filesystem::path path = dir.Folder() / "000S.png";
    ASSERT_TRUE(WriteIndexedPng(path, image.data(), BuiltInPalette(), 64, 80));
    const QImage read(QString::fromStdU16String(path.u16string()));
    ASSERT_EQ(read.format(), QImage::Format_Indexed8);
    ASSERT_EQ(read.colorCount(), kPaletteEntries);
    for (int i = 0; i < kPaletteEntries; ++i) {
        const uint8_t* e = BuiltInPalette() + 4 * i;
        EXPECT_EQ(read.color(i), qRgb(e[2], e[1], e[0])) << i;
    }
    for (int y = 0; y < 80; ++y) ASSERT_EQ(std::memcmp(read.constScanLine(y), image.data() + y * 64, 64), 0) << y;
    EXPECT_FALSE(WriteIndexedPng(dir.Folder() / "missing/000S.png", image.data(), BuiltInPalette(), 64, 80));
}

using PictureImportTest = test::GameAndImportFolder;

// Names in any case, the extensions in their order, a face bitmap of the
// size verbatim, other pictures fitted, damaged ones refused by name.
TEST_F(PictureImportTest, FindsFitsAndRefuses) {
    std::vector<uint8_t> exact(kSmallPixelBytes, 0);
    for (size_t i = 0; i < exact.size(); ++i) exact[i] = uint8_t(1 + i % 200);
    ASSERT_TRUE(WriteBitmapFile(m_in.Folder() / "000S.BMP", exact.data(), BuiltInPalette(), 64, 80));
    Write("001s.png", Encoded(Sample(300, 300), "png"));
    Write("002S.jpeg", Encoded(Sample(50, 50), "jpg"));
    Write("002S.png", Encoded(Sample(64, 80), "png"));  // .png comes before .jpeg
    Write("003S.gif", Half(Gif(200, 200)));
    Write("004S.txt", {'x'});
    Write("010S.png", Encoded(Sample(64, 80), "png"));  // outside the range

    const std::vector<FoundPicture> found = SurveyImport(m_in.Folder(), FaceSize::Small, 0, 5, kSlotCount, true).found;
    ASSERT_EQ(found.size(), size_t(4));
    EXPECT_EQ(found[2].name, "002S.png");

    PictureImportOptions options;
    options.threads = 3;
    const PictureImportReport report = test::ImportAndStore(m_store, m_in.Folder(), FaceSize::Small, 0, 5, options);
    EXPECT_EQ(report.imported, 3);
    EXPECT_EQ(report.fitted, 2);
    EXPECT_EQ(report.importedSlots, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(report.refused.size(), size_t(1));
    EXPECT_EQ(report.refused[0].name, "003S.gif");
    EXPECT_NE(report.refused[0].reason.find("truncated"), std::string::npos) << report.refused[0].reason;
    EXPECT_EQ(std::vector<uint8_t>(m_store.CachedImage(0, FaceSize::Small),
                                   m_store.CachedImage(0, FaceSize::Small) + kSmallPixelBytes),
              exact);
    EXPECT_EQ(m_store.DirtyFlags(3), 0);
    EXPECT_EQ(m_store.DirtyFlags(10), 0);
    // The same picture decoded and mapped by hand gives the same face.
    DecodedPicture decoded;
    DecodeFailure failure;
    ASSERT_TRUE(DecodePicture(m_in.Folder() / "001s.png", &decoded, &failure));
    const std::vector<uint8_t> mapped = MapFacePicture(decoded.View(), FaceSize::Small, FitOptions{});
    EXPECT_EQ(std::vector<uint8_t>(m_store.CachedImage(1, FaceSize::Small),
                                   m_store.CachedImage(1, FaceSize::Small) + kSmallPixelBytes),
              mapped);
}

// A file that is gone by the time it is read is refused by name.
TEST_F(PictureImportTest, VanishedFileIsNamed) {
    const FacePictureRead read = ReadFacePictureFile(m_in.Folder() / "007S.png", FaceSize::Small, DitherMode::Diffuse);
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.reason.find("cannot be read"), std::string::npos) << read.reason;
}

// Stopping between faces keeps what was done and changes nothing else.
TEST_F(PictureImportTest, StopsBetweenFaces) {
    const std::vector<uint8_t> big = Encoded(Sample(1600, 1600), "png");
    for (int slot = 0; slot < 40; ++slot) Write(BatchName(slot), big);
    PictureImportOptions options;
    options.threads = 1;
    int calls = 0;
    const PictureImportReport report =
        test::ImportAndStore(m_store, m_in.Folder(), FaceSize::Large, 0, 39, options, [&](int, int) { return ++calls > 1 ? false : true; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_LT(report.imported, 40);
    for (int slot = 0; slot < 40; ++slot) {
        const bool imported =
            std::find(report.importedSlots.begin(), report.importedSlots.end(), slot) != report.importedSlots.end();
        EXPECT_EQ(m_store.DirtyFlags(slot), imported ? ImageBit(FaceSize::Large) : 0) << slot;
    }
}

}  // namespace
}  // namespace morvex::picture
