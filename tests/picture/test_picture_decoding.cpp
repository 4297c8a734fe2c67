// Pictures of every size become faces within the memory budget: huge ones
// decoded reduced, only the part a frame needs; turned as their files say;
// converted to sRGB from the colour profile they carry; and refused with a
// true reason when memory cannot be had.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "picture/FaceMapping.h"
#include "picture/FittingPicture.h"
#include "picture/FormatReaders.h"
#include "picture/MemoryBudget.h"
#include "picture/OpenFacePicture.h"
#include "picture/PictureImport.h"
#include "GameFixture.h"
#include "PictureFixtures.h"
#include "TestGameDir.h"

namespace morvex::picture {
namespace {

using test::TempDir;

constexpr std::array<std::array<uint8_t, 3>, 4> kBands = {{{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}}};

std::vector<uint8_t> Encoded(const QImage& image, const char* format, int transformation = 0) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(QImageIOHandler::Transformations(transformation));
    EXPECT_TRUE(writer.write(image)) << format;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

RgbColour EntryColour(uint8_t index) {
    const uint8_t* e = BuiltInPalette() + 4 * index;
    return RgbColour{e[2], e[1], e[0]};
}

uint8_t NearestEntry(const std::array<uint8_t, 3>& c) { return GamePaletteMapper().Nearest(RgbColour{c[0], c[1], c[2]}); }

// Each is far larger than a face needs and small on disk. It becomes a
// large face, cover and centred, its colours kept (the bands of the striped
// ones fall in four columns of the face).
TEST(HugePictures, BecomeFacesThroughAReducedDecode) {
    struct Case {
        const char* name;
        const char* file;
        std::function<std::vector<uint8_t>()> make;
        bool striped;
    };
    const Case cases[] = {
        {"a 16-bit PNG of 16000x16000", "000L.png", [] { return test::StripedPng(16000, 16000, 16, kBands); }, true},
        {"a GIF of 16384x16384, the largest taken", "000L.gif", [] { return test::BandedGif(16384, 16384, kBands); }, false},
        {"a JPEG of 15000x15000", "000L.jpg", [] { return test::FlatGreyJpeg(15000, 15000); }, false},
        {"a TIFF with Group 4 compression of 9000x9000", "000L.tif", [] { return test::WhiteG4Tiff(9000, 9000); }, false},
        {"an RLE8 bitmap of 9000x9000", "000L.bmp", [] { return test::RleBitmap(9000, 9000); }, false},
    };
    for (const Case& c : cases) {
        if (std::string(c.file).find(".tif") != std::string::npos && !QtReads("tiff")) continue;  // no TIFF reader here
        TempDir dir;
        test::WriteBytes(dir.Path() / c.file, c.make());
        OpenedFacePicture opened = OpenFacePicture(dir.Folder() / c.file, FaceSize::Large);
        ASSERT_EQ(opened.kind, OpenedFacePicture::Kind::Picture) << c.name << ": " << DescribeFailure(opened.failure);
        FitOptions options;
        options.dither = DitherMode::Nearest;
        EXPECT_LE(opened.picture->MapBytes(FaceSize::Large, options), kDecodeBudgetBytes) << c.name;
        std::vector<uint8_t> face;
        DecodeFailure failure;
        ASSERT_TRUE(opened.picture->MapFace(FaceSize::Large, options, &face, &failure)) << c.name << ": "
                                                                                         << DescribeFailure(failure);
        ASSERT_EQ(face.size(), size_t(kLargePixelBytes)) << c.name;
        if (c.striped) {
            for (int band = 0; band < 4; ++band)
                EXPECT_EQ(face[size_t(120 * 240 + band * 60 + 30)], NearestEntry(kBands[size_t(band)]))
                    << c.name << " band " << band;
        }
    }
}

// A large picture's face comes from the frame's part of it, decoded
// reduced, and looks as the face mapped from the whole picture does.
TEST(LargePictures, MapFromTheFramesPartAsFromTheWhole) {
    TempDir dir;
    const std::filesystem::path path = dir.Folder() / "000L.gif";
    test::WriteBytes(dir.Path() / "000L.gif", test::BandedGif(6000, 4000, kBands));
    DecodedPicture whole;
    DecodeFailure failure;
    ASSERT_TRUE(DecodePicture(path, &whole, &failure)) << DescribeFailure(failure);
    PictureDecoder decoder;
    ASSERT_TRUE(decoder.Open(path, &failure));
    struct Case {
        const char* name;
        FaceSize size;
        FitMode fit;
        double zoom, offsetX, offsetY;
    };
    const Case cases[] = {
        {"cover, centred", FaceSize::Large, FitMode::Cover, 1, 0, 0},
        {"cover, zoomed in and moved", FaceSize::Large, FitMode::Cover, 3, 900, -500},
        {"cover, zoomed in to the limit", FaceSize::Small, FitMode::Cover, kMaxZoom, -2000, 1000},
        {"contain", FaceSize::Small, FitMode::Contain, 1, 0, 0},
        {"contain, zoomed out and moved", FaceSize::Tiny, FitMode::Contain, 0.5, 1500, 0},
    };
    for (const Case& c : cases) {
        FitOptions options;
        options.fit = c.fit;
        options.zoom = c.zoom;
        options.offsetX = c.offsetX;
        options.offsetY = c.offsetY;
        options.background = RgbColour{10, 20, 30};
        const FitFrame frame = ComputeFitFrame(6000, 4000, FaceWidth(c.size), FaceHeight(c.size), options);
        const DecodeRequest request = FaceDecodeRequest(decoder, c.size, frame);
        EXPECT_LT(int64_t(request.region.width) * request.region.height / request.reduce / request.reduce,
                  int64_t(6000) * 4000 / 4)
            << c.name;
        DecodedPicture part;
        PixelRect decoded;
        ASSERT_TRUE(decoder.Decode(request, &part, &failure, kDecodeBudgetBytes, &decoded)) << c.name;
        const std::vector<uint8_t> fromPart = FitPicture(part.View(), FrameInPart(frame, decoded, request.reduce),
                                                         FaceWidth(c.size), FaceHeight(c.size), options);
        const std::vector<uint8_t> fromWhole = FitPicture(whole.View(), frame, FaceWidth(c.size), FaceHeight(c.size), options);
        ASSERT_EQ(fromPart.size(), fromWhole.size()) << c.name;
        double difference = 0;
        for (size_t i = 0; i < fromPart.size(); ++i) difference += std::abs(int(fromPart[i]) - int(fromWhole[i]));
        EXPECT_LT(difference / double(fromPart.size()), 2.0) << c.name << ", reduced by " << request.reduce;
    }
}

// The stored region of any shown region holds the same pixels once turned.
TEST(Orientation, RegionsAndPixelsTurnAlike) {
    DecodedPicture stored;
    stored.width = 5;
    stored.height = 3;
    for (int i = 0; i < 15; ++i) stored.rgba.insert(stored.rgba.end(), {uint8_t(i), 0, 0, 255});
    for (int orientation = 0; orientation < 8; ++orientation) {
        DecodedPicture shown = stored;
        Orient(shown, orientation);
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const PixelRect from = StoredRect(PixelRect{x, y, 1, 1}, 5, 3, orientation);
                ASSERT_EQ(from.width * from.height, 1) << orientation;
                EXPECT_EQ(shown.rgba[size_t(y * shown.width + x) * 4], uint8_t(from.y * 5 + from.x)) << orientation;
                EXPECT_EQ(ShownRect(from, 5, 3, orientation), (PixelRect{x, y, 1, 1})) << orientation;
            }
    }
}

// Every orientation a JPEG's Exif block or a TIFF's tag gives turns the
// picture as Qt's own reader turns it.
TEST(Orientation, FollowsTheFileAsQtReadsIt) {
    QImage source(60, 40, QImage::Format_RGB32);
    const QRgb quarters[] = {qRgb(230, 30, 30), qRgb(30, 230, 30), qRgb(30, 30, 230), qRgb(230, 230, 30)};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) source.setPixel(x, y, quarters[(y >= 20) * 2 + (x >= 30)]);
    for (const char* format : {"jpeg", "tiff"}) {
        if (!QtReads(format)) continue;
        for (int transformation = 0; transformation < 8; ++transformation) {
            const std::vector<uint8_t> bytes = Encoded(source, format, transformation);
            QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            QBuffer buffer(&data);
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
            DecodedPicture decoded;
            DecodeFailure failure;
            ASSERT_TRUE(DecodePictureBytes(bytes, &decoded, &failure)) << format << DescribeFailure(failure);
            ASSERT_EQ(decoded.width, expected.width()) << format << transformation;
            ASSERT_EQ(decoded.height, expected.height()) << format << transformation;
            for (int y = 5; y < decoded.height; y += 10)
                for (int x = 5; x < decoded.width; x += 10)
                    EXPECT_NEAR(decoded.rgba[size_t(y * decoded.width + x) * 4], qRed(expected.pixel(x, y)), 20)
                        << format << " " << transformation << " at " << x << "," << y;
        }
    }
}

// An sRGB profile as Qt writes it, with its rendering intent set to one
// the format does not know: libpng warns about it and drops it.
QByteArray ProfileWithBadIntent() {
    QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
    profile[64] = 0;
    profile[65] = 1;
    return profile;
}

// A PNG with an iCCP chunk put in after its header.
std::vector<uint8_t> WithProfile(const std::vector<uint8_t>& png, const QByteArray& profile) {
    std::vector<uint8_t> chunk = {'s', 'R', 'G', 'B', ' ', 0, 0};  // name, end of name, deflate
    const QByteArray packed = qCompress(profile).mid(4);        // a zlib stream without Qt's length
    chunk.insert(chunk.end(), packed.begin(), packed.end());
    std::vector<uint8_t> out(png.begin(), png.begin() + 33);  // signature and header
    test::PutPngChunk(out, "iCCP", chunk);
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

// Patches of palette colours, tagged with colour profiles of other spaces,
// map onto the same entries as the untagged sRGB picture.
TEST(ColourProfiles, TaggedPngMapsAsItsUntaggedSrgbTwin) {
    QImage twin(64, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 64; ++x) {
            const RgbColour c = EntryColour(uint8_t(20 + (y / 10) * 8 + x / 8 * 17 % 200));
            twin.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    const std::vector<uint8_t> untagged = Encoded(twin, "png");
    QImage srgb = twin;
    srgb.setColorSpace(QColorSpace(QColorSpace::SRgb));
    DecodedPicture plain;
    DecodeFailure failure;
    ASSERT_TRUE(DecodePictureBytes(untagged, &plain, &failure));
    FitOptions nearest;
    nearest.dither = DitherMode::Nearest;
    const std::vector<uint8_t> expected = MapFacePicture(plain.View(), FaceSize::Small, nearest);

    struct Case {
        const char* name;
        std::vector<uint8_t> png;
    };
    const Case cases[] = {
        {"Display P3", Encoded(srgb.convertedToColorSpace(QColorSpace(QColorSpace::DisplayP3)), "png")},
        {"Adobe RGB", Encoded(srgb.convertedToColorSpace(QColorSpace(QColorSpace::AdobeRgb)), "png")},
        {"sRGB, its rendering intent unknown", WithProfile(untagged, ProfileWithBadIntent())},
    };
    for (const Case& c : cases) {
        DecodedPicture decoded;
        ASSERT_TRUE(DecodePictureBytes(c.png, &decoded, &failure)) << c.name << ": " << DescribeFailure(failure);
        EXPECT_EQ(MapFacePicture(decoded.View(), FaceSize::Small, nearest), expected) << c.name;
    }
    // The tagged files hold other values than the twin: the conversion did the work.
    const QImage stored = QImage::fromData(cases[0].png.data(), int(cases[0].png.size()));
    EXPECT_NE(stored.pixel(0, 0), twin.pixel(0, 0));
}

class ImportMemory : public test::GameAndImportFolder {
protected:
    void TearDown() override { SetAllocationLimitForTesting(0); }
};

// Memory that cannot be had refuses that one picture, saying so; the face
// bitmap beside it goes in.
TEST_F(ImportMemory, AnAllocationThatFailsRefusesOnePictureWithItsReason) {
    test::WriteBytes(m_in.Path() / "000L.png", test::StripedPng(2000, 2000, 8, kBands));
    std::vector<uint8_t> face(kLargePixelBytes, 7);
    ASSERT_TRUE(WriteBitmapFile(m_in.Folder() / "001L.bmp", face.data(), BuiltInPalette(), 240, 240));
    SetAllocationLimitForTesting(int64_t(1) << 20);
    const PictureImportReport report = test::ImportAndStore(m_store, m_in.Folder(), FaceSize::Large, 0, 1, {});
    EXPECT_EQ(report.importedSlots, std::vector<int>{1});
    ASSERT_EQ(report.refused.size(), size_t(1));
    EXPECT_EQ(report.refused[0].failure.problem, Problem::OutOfMemory);
    EXPECT_NE(report.refused[0].reason.find("not enough memory"), std::string::npos) << report.refused[0].reason;
    EXPECT_NE(report.refused[0].reason.find("2000x2000"), std::string::npos) << report.refused[0].reason;
}

// A picture that would take more than the budget is refused before any
// pixel is allocated, and the reason says what it would take.
TEST_F(ImportMemory, APictureOverTheBudgetIsRefusedBeforeDecoding) {
    QImage wide(3000, 1000, QImage::Format_RGB888);
    wide.fill(Qt::darkCyan);
    test::WriteBytes(m_in.Path() / "000L.bmp", Encoded(wide, "bmp"));
    PictureImportOptions options;
    options.budgetBytes = int64_t(4) << 20;
    const PictureImportReport report = test::ImportAndStore(m_store, m_in.Folder(), FaceSize::Large, 0, 0, options);
    ASSERT_EQ(report.refused.size(), size_t(1));
    EXPECT_EQ(report.refused[0].failure.problem, Problem::OverBudget);
    EXPECT_NE(report.refused[0].reason.find("more than the 4 MB"), std::string::npos) << report.refused[0].reason;
    EXPECT_EQ(m_store.DirtyFlags(0), 0);
}

// However many pieces ask at once, those under way never take more than
// the budget together; one larger than the budget runs alone.
TEST(MemoryBudgetTest, AdmitsWorkByItsBytes) {
    MemoryBudget budget(100);
    std::atomic<int64_t> inFlight{0}, most{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const int64_t bytes = t == 0 && round == 5 ? 150 : 30 + 10 * (t % 3);
                BudgetLease lease(budget, bytes, false, stop);
                const int64_t now = inFlight += bytes;
                int64_t seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                EXPECT_TRUE(now <= 100 || now == bytes) << now;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                inFlight -= bytes;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_GT(most.load(), 50);
    stop.store(true);
    BudgetLease stopped(budget, 10, true, stop);
    EXPECT_FALSE(stopped.Held());
}

}  // namespace
}  // namespace morvex::picture
