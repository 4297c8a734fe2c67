// The one batch import, of bitmaps and of pictures: the images it brings
// back (stored as morvex-tool stores them), what it refuses and why, and
// every file of the folder it passes over named.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "picture/FormatReaders.h"
#include "picture/OpenFacePicture.h"
#include "picture/PictureImport.h"
#include "GameFixture.h"
#include "PictureFixtures.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

namespace morvex::picture {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

using test::FilledImage;

// The picture is a single colour, drawn and encoded in memory. format is the name Qt's writer
// knows, such as "tiff" rather than "tif". A failed write is reported but does not stop the test,
// and the bytes are returned either way. The buffer writes through a pointer to bytes, so the
// array has to outlive it.
std::vector<uint8_t> Encoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(180, 90, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Keeps the order of the report, so comparing the result with a list checks the order of refusals
// as well as the names.
std::vector<std::string> Names(const std::vector<RefusedPicture>& refused) {
    std::vector<std::string> names;
    for (const RefusedPicture& r : refused) names.push_back(r.name);
    return names;
}

// The ASSERT macros return from the function they stand in, so this has to return void, and a
// failure leaves Open rather than the test that called it. The base archive is checked before the
// files are opened, the same order GameFixture.h uses.
void Open(FaceStore& store, const TempDir& game) {
    ASSERT_TRUE(store.Initialize());
    ASSERT_TRUE(store.CheckFiles(game.Folder()).baseOpened);
    store.OpenFiles(game.Folder());
}

// Only the handling of other pictures is changed. Tests that pass {} instead get the defaults,
// under which a PNG is fitted and stored.
PictureImportOptions BitmapsOnly() {
    PictureImportOptions options;
    options.others = OtherPictures::Refuse;
    return options;
}

// The folder holds a good 010S, a good "012s.bmp" (Windows names ignore
// case), 011S swapped to 80 x 64, a 013S that ends inside its pixels, and
// 014L, which a small import never looks at.
TEST(BatchImport, StoresOnlyGoodFilesAndNamesTheRefused) {
    TempDir game, in;
    test::MakeGameDir(game.Path());
    FaceStore store;
    Open(store, game);
    store.SetDirtyFlags(10, kPointBit);  // a moved face point stays flagged

    const std::vector<uint8_t> ten = FilledImage(FaceSize::Small, 10), twelve = FilledImage(FaceSize::Small, 12);
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "010S.bmp", ten.data(), BuiltInPalette(), 64, 80));
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "012s.bmp", twelve.data(), BuiltInPalette(), 64, 80));
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "011S.bmp", ten.data(), BuiltInPalette(), 80, 64));
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "013S.bmp", ten.data(), BuiltInPalette(), 64, 80));
    fs::resize_file(in.Path() / "013S.bmp", 6000);
    const std::vector<uint8_t> large = FilledImage(FaceSize::Large, 14);
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "014L.bmp", large.data(), BuiltInPalette(), 240, 240));

    const PictureImportReport report = ImportPictures(store, in.Folder(), FaceSize::Small, 9, 15, BitmapsOnly());
    EXPECT_EQ(report.imported, 2);
    EXPECT_EQ(report.importedSlots, (std::vector<int>{10, 12}));
    EXPECT_EQ(Names(report.refused), (std::vector<std::string>{"011S.bmp", "013S.bmp"}));
    ASSERT_EQ(report.refused.size(), size_t(2));
    EXPECT_EQ(report.refused[0].reason,
              "not an uncompressed 256-color bitmap of 64x80 (a bitmap of 80x64, 8 bits per pixel, compression none)");
    EXPECT_NE(report.refused[1].reason.find("ends inside its pixels"), std::string::npos) << report.refused[1].reason;
    EXPECT_TRUE(report.passedOver.empty());
    // The import only reads the store: the faces' new images come back, to be set in one step.
    for (int slot = 9; slot <= 15; ++slot) EXPECT_EQ(store.DirtyFlags(slot), slot == 10 ? kPointBit : 0) << slot;
    ASSERT_EQ(report.images.size(), size_t(2));
    EXPECT_EQ(report.images[0].slot, 10);
    EXPECT_EQ(report.images[0].part, FacePart::SmallImage);
    EXPECT_EQ(report.images[0].pixels, ten);
    EXPECT_EQ(report.images[1].slot, 12);
    EXPECT_EQ(report.images[1].pixels, twelve);
    for (const FacePartValue& image : report.images) store.StorePart(image);
    for (int slot = 9; slot <= 15; ++slot) {
        const uint8_t expected = slot == 10 ? ImageBit(FaceSize::Small) | kPointBit : slot == 12 ? ImageBit(FaceSize::Small) : 0;
        EXPECT_EQ(store.DirtyFlags(slot), expected) << slot;
    }
    EXPECT_EQ(std::vector<uint8_t>(store.CachedImage(12, FaceSize::Small), store.CachedImage(12, FaceSize::Small) + kSmallPixelBytes),
              twelve);

    ASSERT_TRUE(store.Save().Ok());
    const std::vector<uint8_t> archive = test::ReadBytes(test::GameFile(game.Path(), FaceFileId::BaseSmall));
    auto record = [&](int k) {
        auto at = archive.begin() + RecordPixelOffset(FaceSize::Small, k);
        return std::vector<uint8_t>(at, at + kSmallPixelBytes);
    };
    EXPECT_EQ(record(10), ten);
    EXPECT_EQ(record(12), twelve);
    for (int k : {9, 11, 13, 14}) EXPECT_EQ(record(k), test::PatternImage(FaceSize::Small, k)) << k;
}

TEST(BatchImport, EmptyRangeReadsNothing) {
    TempDir game, in;
    test::MakeGameDir(game.Path(), {.withExpansion = false});
    FaceStore store;
    Open(store, game);
    const std::vector<uint8_t> tiny = FilledImage(FaceSize::Tiny, 5);
    for (int slot : {3, 10}) WriteBitmapFile(in.Folder() / BatchFileName(slot, FaceSize::Tiny), tiny.data(), BuiltInPalette(), 32, 40);
    const PictureImportReport report = test::ImportAndStore(store, in.Folder(), FaceSize::Tiny, 10, 3, BitmapsOnly());
    EXPECT_EQ(report.imported, 0);
    EXPECT_FALSE(store.IsModified());
}

// A folder, or a pipe, under a face's name is refused by name for what it
// is, at once.
TEST(BatchImport, WhatIsNoFileIsRefusedForWhatItIs) {
    TempDir game, in;
    test::MakeSparseGameDir(game.Path());
    FaceStore store;
    Open(store, game);
    fs::create_directory(in.Path() / "002T.bmp");
#ifndef _WIN32
    ::alarm(30);  // a pipe waited on would end the test here
    ASSERT_EQ(::mkfifo((in.Path() / "001T.bmp").c_str(), 0666), 0);
#endif
    const PictureImportReport imported = test::ImportAndStore(store, in.Folder(), FaceSize::Tiny, 1, 2, BitmapsOnly());
#ifndef _WIN32
    ::alarm(0);
    EXPECT_EQ(Names(imported.refused), (std::vector<std::string>{"001T.bmp", "002T.bmp"}));
#endif
    EXPECT_EQ(imported.imported, 0);
    for (const RefusedPicture& refused : imported.refused)
        EXPECT_EQ(refused.reason, refused.name == "002T.bmp" ? "a folder, not a file" : "a pipe, device or socket, not a file")
            << refused.name;
}

// Pictures the import does not look for are named with what it looks for
// instead; other sizes and faces outside the range are not its business.
TEST(BatchImport, FilesPassedOverAreNamed) {
    TempDir game, in;
    test::MakeSparseGameDir(game.Path());
    FaceStore store;
    Open(store, game);
    const std::vector<uint8_t> png = Encoded(20, 20, "png");
    for (const char* name : {"012L.png", "12L.png", "012.png", "012 L.png", "0012L.png", "photo.JPG", "900L.png",
                             "012L.jpeg", "013S.png", "050L.png", "notes.txt", "014L.dib"})
        test::WriteBytes(in.Path() / name, png);
    struct Expected {
        PassedOver::Why why;
        const char* says;
    };
    const std::map<std::string, Expected> expected = {
        {"12L.png", {PassedOver::Why::NotNamed, "not looked for: the import looks for 010L.bmp to 020L.bmp, or .png"}},
        {"012.png", {PassedOver::Why::NotNamed, "not looked for"}},
        {"012 L.png", {PassedOver::Why::NotNamed, "not looked for"}},
        {"0012L.png", {PassedOver::Why::NotNamed, "not looked for"}},
        {"photo.JPG", {PassedOver::Why::NotNamed, "not looked for"}},
        {"014L.dib", {PassedOver::Why::NotNamed, "not looked for"}},
        {"900L.png", {PassedOver::Why::NoSuchFace, "not looked for: there is no face 900"}},
        {"012L.jpeg", {PassedOver::Why::Duplicate, "not used: 012L.png was taken for face 012"}},
    };
    const PictureImportReport report = test::ImportAndStore(store, in.Folder(), FaceSize::Large, 10, 20, {});
    EXPECT_EQ(report.importedSlots, std::vector<int>{12});
    ASSERT_EQ(report.passedOver.size(), expected.size());
    for (const PassedOver& passed : report.passedOver) {
        auto it = expected.find(passed.name);
        ASSERT_NE(it, expected.end()) << passed.name;
        EXPECT_EQ(passed.why, it->second.why) << passed.name;
        const std::string says = DescribePassedOver(passed, FaceSize::Large, 10, 20, true);
        EXPECT_EQ(says.rfind(it->second.says, 0), 0u) << passed.name << ": " << says;
    }
    // Without fitting, the pictures of the range are passed over too, and say why.
    const PictureImportReport bitmaps = test::ImportAndStore(store, in.Folder(), FaceSize::Large, 10, 20, BitmapsOnly());
    EXPECT_TRUE(bitmaps.importedSlots.empty());
    const auto picture = std::find_if(bitmaps.passedOver.begin(), bitmaps.passedOver.end(),
                                      [](const PassedOver& p) { return p.name == "012L.png"; });
    ASSERT_NE(picture, bitmaps.passedOver.end());
    EXPECT_EQ(picture->why, PassedOver::Why::NotPicturesToo);
}

// The import reads every kind of picture the open command reads: WebP and
// TIFF too where Qt has their readers, refused by name where it has not.
TEST(BatchImport, ReadsPicturesAsTheOpenCommandDoes) {
    TempDir game, in;
    test::MakeSparseGameDir(game.Path());
    FaceStore store;
    Open(store, game);
    const char* const files[] = {"000S.webp", "001S.tif", "002S.tiff", "003S.gif", "004S.jpeg"};
    for (const char* file : files) {
        const std::string name = file;
        const std::string format = name.substr(name.find('.') + 1);
        if (format == "gif") continue;  // Qt writes no GIF: written below
        if (!QtReads(format == "tif" ? "tiff" : format)) {
            test::WriteBytes(in.Path() / file, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'I', 'I', '*', 0});
            continue;
        }
        test::WriteBytes(in.Path() / file, Encoded(90, 70, format == "tif" ? "tiff" : format.c_str()));
    }
    test::WriteBytes(in.Path() / "003S.gif", test::BandedGif(90, 70, {{{1, 2, 3}, {50, 60, 70}, {90, 90, 90}, {200, 0, 0}}}));
    const PictureImportReport report = test::ImportAndStore(store, in.Folder(), FaceSize::Small, 0, 4, {});
    EXPECT_TRUE(report.passedOver.empty());
    std::set<std::string> imported, refused;
    for (const ImportedPicture& p : report.importedFiles) imported.insert(p.name);
    for (const RefusedPicture& r : report.refused) refused.insert(r.name);
    for (const char* file : files) {
        const OpenedFacePicture opened = OpenFacePicture(in.Folder() / file, FaceSize::Small);
        EXPECT_EQ(imported.count(file), opened.kind == OpenedFacePicture::Kind::Picture ? 1u : 0u) << file;
        EXPECT_EQ(refused.count(file), opened.kind == OpenedFacePicture::Kind::Refused ? 1u : 0u) << file;
    }
    if (QtReads("webp")) {
        EXPECT_TRUE(imported.count("000S.webp"));
    }
    EXPECT_EQ(imported.count("003S.gif") + imported.count("004S.jpeg"), 2u);
}

// The files that are not 256-colour bitmaps of the size are named before
// anything is fitted, and can be left alone.
TEST(BatchImport, OtherPicturesAreNamedAndCanBeSkipped) {
    TempDir game, in;
    test::MakeSparseGameDir(game.Path());
    const std::vector<uint8_t> face = FilledImage(FaceSize::Small, 9);
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "000S.bmp", face.data(), BuiltInPalette(), 64, 80));
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "001S.bmp", face.data(), BuiltInPalette(), 80, 64));
    test::WriteBytes(in.Path() / "002S.png", Encoded(64, 80, "png"));
    // No picture at all: refused whatever becomes of the pictures.
    test::WriteBytes(in.Path() / "003S.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    const ImportSurvey survey = SurveyImport(in.Folder(), FaceSize::Small, 0, 5, kSlotCount, true);
    ASSERT_EQ(survey.found.size(), size_t(4));
    EXPECT_TRUE(survey.found[0].faceBitmap);
    EXPECT_FALSE(survey.found[1].faceBitmap);
    EXPECT_FALSE(survey.found[2].faceBitmap);
    EXPECT_FALSE(survey.found[3].faceBitmap);
    // The pictures a fitting import would fit, by their first bytes.
    EXPECT_FALSE(survey.found[0].otherPicture);
    EXPECT_TRUE(survey.found[1].otherPicture);
    EXPECT_TRUE(survey.found[2].otherPicture);
    EXPECT_FALSE(survey.found[3].otherPicture);
    for (OtherPictures others : {OtherPictures::Skip, OtherPictures::Fit}) {
        FaceStore store;
        Open(store, game);
        PictureImportOptions options;
        options.others = others;
        const PictureImportReport report = test::ImportAndStore(store, in.Folder(), FaceSize::Small, 0, 5, options);
        EXPECT_EQ(report.notFaceBitmaps, (std::vector<std::string>{"001S.bmp", "002S.png"}));
        const bool fit = others == OtherPictures::Fit;
        EXPECT_EQ(report.skipped, fit ? std::vector<std::string>{} : report.notFaceBitmaps);
        EXPECT_EQ(report.skippedSlots, fit ? std::vector<int>{} : (std::vector<int>{1, 2}));
        ASSERT_EQ(report.refused.size(), size_t(1));
        EXPECT_EQ(report.refused[0].name, "003S.png");
        EXPECT_EQ(report.importedSlots, fit ? (std::vector<int>{0, 1, 2}) : std::vector<int>{0});
        EXPECT_EQ(report.fitted, fit ? 2 : 0);
        EXPECT_EQ(store.DirtyFlags(1), fit ? ImageBit(FaceSize::Small) : 0);
    }
}

// A picture that fails while it is fitted is refused for its own fault,
// which the report keeps; only an import of bitmaps alone refuses a file
// for not being a 256-colour bitmap of the size.
TEST(BatchImport, ARefusalSaysWhetherTheFileOrItsKindWasAtFault) {
    TempDir game, in;
    test::MakeSparseGameDir(game.Path());
    const std::vector<uint8_t> face = FilledImage(FaceSize::Small, 9);
    ASSERT_TRUE(WriteBitmapFile(in.Folder() / "001S.bmp", face.data(), BuiltInPalette(), 80, 64));
    std::vector<uint8_t> cut = Encoded(64, 80, "png");
    cut.resize(cut.size() - 16);  // its end and the last of its pixel data
    test::WriteBytes(in.Path() / "003S.png", cut);
    for (OtherPictures others : {OtherPictures::Fit, OtherPictures::Refuse}) {
        SCOPED_TRACE(int(others));
        FaceStore store;
        Open(store, game);
        PictureImportOptions options;
        options.others = others;
        const PictureImportReport report = test::ImportAndStore(store, in.Folder(), FaceSize::Small, 0, 5, options);
        const bool fitting = others == OtherPictures::Fit;
        ASSERT_EQ(Names(report.refused), std::vector<std::string>{fitting ? "003S.png" : "001S.bmp"});
        const RefusedPicture& refused = report.refused[0];
        EXPECT_EQ(refused.notFaceBitmap, !fitting);
        EXPECT_EQ(refused.failure.problem, fitting ? Problem::Broken : Problem::None);
        EXPECT_EQ(refused.reason, fitting ? DescribeFailure(refused.failure)
                                          : NotFaceBitmapReason(refused.failure, FaceSize::Small));
    }
}

}  // namespace
}  // namespace morvex::picture
