// Pictures of indices with a colour table of their own (bitmaps, PNGs and
// GIFs that another program reordered, trimmed or rewrote): each pixel is
// the colour its table gives, and faces exported and brought back in any
// format change nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <array>
#include <cstring>
#include <functional>
#include <map>

#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/FaceStore.h"
#include "picture/FaceExport.h"
#include "picture/FaceMapping.h"
#include "picture/OpenFacePicture.h"
#include "picture/PictureImport.h"
#include "GameFixture.h"
#include "PictureFixtures.h"
#include "TestGameDir.h"

namespace morvex::picture {
namespace {

using Colour = std::array<uint8_t, 3>;  // red, green, blue

Colour GameColour(int index) {
    const uint8_t* e = BuiltInPalette() + 4 * index;
    return {e[2], e[1], e[0]};
}

// A face's indices in another table: the colours, and each index's place there.
struct Table {
    std::vector<Colour> colours;
    std::vector<uint8_t> place;  // of each game index
};

Table GameTable() {
    Table t;
    for (int i = 0; i < kPaletteEntries; ++i) {
        t.colours.push_back(GameColour(i));
        t.place.push_back(uint8_t(i));
    }
    return t;
}
// The game's colours in another order, as an editor may save them.
Table Reordered() {
    Table t;
    t.colours.resize(kPaletteEntries);
    for (int i = 0; i < kPaletteEntries; ++i) {
        t.place.push_back(uint8_t((i * 7 + 3) % kPaletteEntries));
        t.colours[t.place.back()] = GameColour(i);
    }
    return t;
}
// Only the colours the face uses, in the order they first appear.
Table UsedOnly(const std::vector<uint8_t>& face) {
    Table t;
    t.place.assign(kPaletteEntries, 0);
    std::map<int, uint8_t> seen;
    for (const uint8_t index : face)
        if (seen.emplace(index, uint8_t(seen.size())).second) t.colours.push_back(GameColour(index));
    for (const auto& [index, place] : seen) t.place[size_t(index)] = place;
    return t;
}
// The indices kept, the colours negated (as `convert -negate` does).
Table Negated() {
    Table t = GameTable();
    for (Colour& c : t.colours)
        for (uint8_t& v : c) v = uint8_t(255 - v);
    return t;
}

std::vector<uint8_t> Placed(const std::vector<uint8_t>& face, const Table& table) {
    std::vector<uint8_t> out(face.size());
    for (size_t i = 0; i < face.size(); ++i) out[i] = table.place[face[i]];
    return out;
}

// An uncompressed 8-bit bitmap, bottom-up, listing the table's colours.
std::vector<uint8_t> Bitmap(const std::vector<uint8_t>& face, const Table& table, int width, int height) {
    std::vector<uint8_t> out = {'B', 'M'};
    const uint32_t offset = 14 + 40 + 4 * uint32_t(table.colours.size());
    test::PutLe32(out, offset + uint32_t(face.size()));
    test::PutLe32(out, 0);
    test::PutLe32(out, offset);
    for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) test::PutLe32(out, v);
    test::PutLe16(out, 1);
    test::PutLe16(out, 8);
    for (uint32_t v : {0u, uint32_t(face.size()), 2835u, 2835u, uint32_t(table.colours.size()), 0u}) test::PutLe32(out, v);
    for (const Colour& c : table.colours) out.insert(out.end(), {c[2], c[1], c[0], 0});
    const std::vector<uint8_t> placed = Placed(face, table);
    for (int y = height - 1; y >= 0; --y)
        out.insert(out.end(), placed.begin() + y * width, placed.begin() + (y + 1) * width);
    return out;
}

std::vector<uint8_t> Written(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A PNG of palette colours listing the table's colours.
std::vector<uint8_t> Png(const std::vector<uint8_t>& face, const Table& table, int width, int height) {
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const Colour& c : table.colours) colours.push_back(qRgb(c[0], c[1], c[2]));
    image.setColorTable(colours);
    const std::vector<uint8_t> placed = Placed(face, table);
    for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), placed.data() + y * width, size_t(width));
    return Written(image, "png");
}

std::vector<uint8_t> Gif(const std::vector<uint8_t>& face, const Table& table, int width, int height) {
    const std::vector<uint8_t> placed = Placed(face, table);
    return test::LzwGif(width, height, table.colours, [&](int x, int y) { return placed[size_t(y * width + x)]; });
}

// The face's colours in true colour (Qt's 24- or 32-bit kinds), as an
// editor that knows no palettes saves it.
std::vector<uint8_t> TrueColour(const std::vector<uint8_t>& face, int width, int height, QImage::Format kind,
                                const char* format) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = GameColour(face[size_t(y * width + x)]);
            image.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return Written(image.convertToFormat(kind), format);
}

// The face as the colours of its pixels make it: the second white (255) is
// the first's colour.
std::vector<uint8_t> ByColour(std::vector<uint8_t> face) {
    for (uint8_t& index : face) index = index == 255 ? 254 : index;
    return face;
}

using OwnPalette = test::GameAndImportFolder;

// Bitmaps, PNGs and GIFs whose table is the game's go in as they are; with
// the game's colours in another table, by their colours; with other colours,
// as pictures whose pixels are the colours the table gives.
TEST_F(OwnPalette, EachPixelIsTheColourItsTableGives) {
    constexpr FaceSize size = FaceSize::Small;
    const int w = FaceWidth(size), h = FaceHeight(size);
    // 64 colours, the key colour (0) and the second white (255) among them.
    std::vector<uint8_t> face = test::PatternImage(size, 12);
    for (uint8_t& index : face) index = index % 64 == 0 ? 0 : index % 64 == 63 ? 255 : uint8_t(100 + index % 64);
    enum class Expect { AsItIs, ByColour, Mapped };
    using Writer = std::function<std::vector<uint8_t>(const std::vector<uint8_t>&, const Table&, int, int)>;
    struct Case {
        const char* name;
        Writer write;
        Table table;
        Expect expect;
    };
    const Case cases[] = {
        {"game.bmp", Bitmap, GameTable(), Expect::AsItIs},
        {"reordered.bmp", Bitmap, Reordered(), Expect::ByColour},
        {"used.bmp", Bitmap, UsedOnly(face), Expect::ByColour},
        {"negated.bmp", Bitmap, Negated(), Expect::Mapped},
        {"game.png", Png, GameTable(), Expect::AsItIs},
        {"reordered.png", Png, Reordered(), Expect::ByColour},
        {"negated.png", Png, Negated(), Expect::Mapped},
        {"game.gif", Gif, GameTable(), Expect::AsItIs},
        {"reordered.gif", Gif, Reordered(), Expect::ByColour},
        {"negated.gif", Gif, Negated(), Expect::Mapped},
    };
    for (const Case& c : cases) {
        Write(c.name, c.write(face, c.table, w, h));
        const std::filesystem::path path = m_in.Folder() / c.name;
        OpenedFacePicture opened = OpenFacePicture(path, size);
        EXPECT_EQ(opened.ownPalette, c.expect != Expect::AsItIs) << c.name;
        if (c.expect != Expect::Mapped) {
            ASSERT_EQ(opened.kind, OpenedFacePicture::Kind::FaceBitmap) << c.name;
            EXPECT_EQ(opened.image, c.expect == Expect::AsItIs ? face : ByColour(face)) << c.name;
            continue;
        }
        ASSERT_EQ(opened.kind, OpenedFacePicture::Kind::Picture) << c.name;
        // Mapped as the same colours in true colour are.
        std::vector<uint8_t> rgba;
        for (const uint8_t index : face) {
            const Colour colour = c.table.colours[index];
            rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], 255});
        }
        std::vector<uint8_t> mapped;
        DecodeFailure failure;
        ASSERT_TRUE(opened.picture->PreparePreview(&failure));
        ASSERT_TRUE(opened.picture->MapFace(size, FitOptions{}, &mapped, &failure));
        EXPECT_EQ(mapped, MapFacePicture(RgbaPicture{w, h, rgba.data()}, size, FitOptions{})) << c.name;
    }
    // A 1-bit PNG of two game colours, and a GIF whose transparent colour
    // shows: the first by its colours, the second to be fitted (over the background).
    QImage mono(w, h, QImage::Format_Mono);
    mono.setColorTable({qRgb(GameColour(1)[0], GameColour(1)[1], GameColour(1)[2]),
                        qRgb(GameColour(254)[0], GameColour(254)[1], GameColour(254)[2])});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mono.setPixel(x, y, uint(face[size_t(y * w + x)] & 1));
    Write("mono.png", Written(mono, "png"));
    const OpenedFacePicture two = OpenFacePicture(m_in.Folder() / "mono.png", size);
    ASSERT_EQ(two.kind, OpenedFacePicture::Kind::FaceBitmap);
    for (size_t i = 0; i < face.size(); ++i) ASSERT_EQ(two.image[i], face[i] & 1 ? 254 : 1) << i;
    std::vector<uint8_t> clear = Gif(face, GameTable(), w, h);
    // A graphic control block before the picture: colour 101 is transparent.
    const size_t descriptor = 13 + 3 * 256;
    ASSERT_EQ(clear[descriptor], ',');
    clear.insert(clear.begin() + std::ptrdiff_t(descriptor), {0x21, 0xF9, 4, 1, 0, 0, 101, 0});
    Write("clear.gif", clear);
    EXPECT_EQ(OpenFacePicture(m_in.Folder() / "clear.gif", size).kind, OpenedFacePicture::Kind::Picture);

    // The import asks about the negated ones only, and says which it took by their colours.
    for (const Case& c : cases) {
        Write(BatchFileName(20 + int(&c - cases), size, c.name + std::strlen(c.name) - 4), c.write(face, c.table, w, h));
    }
    const ImportSurvey survey = SurveyImport(m_in.Folder(), size, 20, 29, kSlotCount, true);
    ASSERT_EQ(survey.found.size(), std::size(cases));
    for (size_t i = 0; i < survey.found.size(); ++i) {
        EXPECT_EQ(survey.found[i].faceBitmap, cases[i].expect != Expect::Mapped) << cases[i].name;
        EXPECT_EQ(survey.found[i].otherPicture, cases[i].expect == Expect::Mapped) << cases[i].name;
    }
    PictureImportOptions skip;
    skip.others = OtherPictures::Skip;
    const PictureImportReport report = test::ImportAndStore(m_store, m_in.Folder(), size, 20, 29, skip);
    EXPECT_EQ(report.imported, 7);
    EXPECT_EQ(report.byColour, 4);
    EXPECT_EQ(report.skipped.size(), size_t(3));
    for (const ImportedPicture& imported : report.importedFiles) {
        const Case& c = cases[imported.slot - 20];
        EXPECT_EQ(imported.ownPalette, c.expect == Expect::ByColour) << c.name;
        // The face's own second white stays where its colour is kept.
        EXPECT_EQ(std::vector<uint8_t>(m_store.CachedImage(imported.slot, size),
                                       m_store.CachedImage(imported.slot, size) + face.size()),
                  c.expect == Expect::AsItIs ? face : ByColour(face))
            << c.name;
    }
    // Without fitting, a table of other colours is refused for it.
    PictureImportOptions refuse;
    refuse.others = OtherPictures::Refuse;
    Write("030S.bmp", Bitmap(face, Negated(), w, h));
    const PictureImportReport refused = test::ImportAndStore(m_store, m_in.Folder(), size, 30, 30, refuse);
    ASSERT_EQ(refused.refused.size(), size_t(1));
    EXPECT_NE(refused.refused[0].reason.find("color table is not the game's palette"), std::string::npos)
        << refused.refused[0].reason;
}

// Faces exported and brought back change nothing and mark nothing, in every
// format: bitmaps, indexed PNGs, tables of their own, and true colour.
TEST_F(OwnPalette, ExportedFacesComeBackUnchangedInEveryFormat) {
    constexpr FaceSize size = FaceSize::Large;
    const int w = FaceWidth(size), h = FaceHeight(size), first = 3, last = 6;
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> write;
        const char* extension;
    };
    const Case cases[] = {
        {"reordered bitmap", [&](const std::vector<uint8_t>& f) { return Bitmap(f, Reordered(), w, h); }, ".bmp"},
        {"used colours png", [&](const std::vector<uint8_t>& f) { return Png(f, UsedOnly(f), w, h); }, ".png"},
        {"reordered gif", [&](const std::vector<uint8_t>& f) { return Gif(f, Reordered(), w, h); }, ".gif"},
        {"24-bit bitmap", [&](const std::vector<uint8_t>& f) { return TrueColour(f, w, h, QImage::Format_RGB888, "bmp"); }, ".bmp"},
        {"32-bit bitmap", [&](const std::vector<uint8_t>& f) { return TrueColour(f, w, h, QImage::Format_ARGB32, "bmp"); }, ".bmp"},
        {"true colour png", [&](const std::vector<uint8_t>& f) { return TrueColour(f, w, h, QImage::Format_RGB32, "png"); }, ".png"},
    };
    for (const ExportFormat format : {ExportFormat::Bitmap, ExportFormat::Png}) {
        test::TempDir out;
        const FaceFileFormat& files = FilesOf(format);
        ASSERT_EQ(ExportFaces(m_store, out.Folder(), size, first, last, files).written, last - first + 1);
        for (const DitherMode dither : {DitherMode::Diffuse, DitherMode::Nearest}) {
            PictureImportOptions options;
            options.dither = dither;
            const PictureImportReport report = test::ImportAndStore(m_store, out.Folder(), size, first, last, options);
            EXPECT_EQ(report.imported, 0) << files.Extension();
            EXPECT_EQ(report.unchangedSlots, (std::vector<int>{3, 4, 5, 6})) << files.Extension();
        }
    }
    for (const Case& c : cases) {
        test::TempDir out;
        for (int slot = first; slot <= last; ++slot)
            test::WriteBytes(out.Path() / BatchFileName(slot, size, c.extension), c.write(test::PatternImage(size, slot)));
        const PictureImportReport report = test::ImportAndStore(m_store, out.Folder(), size, first, last, PictureImportOptions{});
        EXPECT_EQ(report.imported, 0) << c.name;
        EXPECT_EQ(report.unchangedSlots, (std::vector<int>{3, 4, 5, 6})) << c.name;
        EXPECT_TRUE(report.refused.empty()) << c.name;
    }
    for (int slot = 0; slot < kSlotCount; ++slot) ASSERT_EQ(m_store.DirtyFlags(slot), 0) << slot;
}

// A face exported, touched up in true colour (a box drawn on it) and brought
// back with fitting changes only inside the box.
TEST_F(OwnPalette, ATouchedUpFaceChangesOnlyWhereItWasTouched) {
    constexpr FaceSize size = FaceSize::Large;
    const int w = FaceWidth(size), h = FaceHeight(size);
    const std::vector<uint8_t> face = test::PatternImage(size, 13);
    QImage touched(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Colour c = GameColour(face[size_t(y * w + x)]);
            touched.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    const QRect box(60, 80, 50, 30);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) touched.setPixel(x, y, qRgb(100 + x, 150, 60 + y / 2));
    Write(BatchFileName(13, size, ".png"), Written(touched, "png"));
    const PictureImportReport report = test::ImportAndStore(m_store, m_in.Folder(), size, 13, 13, PictureImportOptions{});
    ASSERT_EQ(report.imported, 1);
    EXPECT_EQ(report.fitted, 1);
    const uint8_t* stored = m_store.CachedImage(13, size);
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            if (box.contains(x, y)) {
                changed += stored[i] != face[i];
                continue;
            }
            ASSERT_EQ(stored[i], face[i]) << x << "," << y;
        }
    EXPECT_GT(changed, box.width() * box.height() / 2);
}

}  // namespace
}  // namespace morvex::picture
