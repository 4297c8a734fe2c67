// The game's palette as GIMP, Photoshop and JASC palette files, byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "facedata/Bitmap.h"
#include "facedata/PaletteFile.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

// Compares the palette writer's output with text and bytes built here independently from the
// built-in palette. Entry turns the stored colours into red, green, blue, and each format's test
// lays them out by that format's own rules. A few literal entries are checked as well, so a
// mistake in Entry cannot pass unseen on both sides. The last tests cover choosing the format by
// file name and writing to disk.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Binary mode keeps Windows from turning CR LF into LF, which would hide differences in the line
// ends.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The game's colours as red, green, blue, entry by entry.
struct Rgb {
    int r, g, b;
};
// An entry takes four bytes, blue first, and the fourth is not used. Entry 143 starts at byte 572,
// where 200, 152, 16 becomes red 16, green 152, blue 200.
Rgb Entry(int i) {
    const uint8_t* p = BuiltInPalette() + 4 * i;
    return {p[2], p[1], p[0]};
}

// Right-aligns in three columns, so 16 becomes a space and 16. The value may have at most three
// digits, or the subtraction would wrap around; a channel never exceeds 255.
std::string Pad3(int value) {
    std::string text = std::to_string(value);
    return std::string(3 - text.size(), ' ') + text;
}

TEST(PaletteFile, GimpPaletteLinesAreRightAlignedChannelsAndTheEntrysName) {
    std::string expected = "GIMP Palette\nName: Morvex game palette\nColumns: 16\n#\n";
    for (int i = 0; i < 256; ++i) {
        const Rgb c = Entry(i);
        expected += Pad3(c.r) + " " + Pad3(c.g) + " " + Pad3(c.b) + "\tIndex " + std::to_string(i) + "\n";
    }
    const std::vector<uint8_t> bytes = PaletteFileBytes(BuiltInPalette(), PaletteFileFormat::Gimp);
    EXPECT_EQ(bytes, Bytes(expected));
    // Entry 0, the key colour, and entry 143 as GIMP shows them.
    EXPECT_NE(expected.find("\n  0 248   0\tIndex 0\n"), std::string::npos);
    EXPECT_NE(expected.find("\n 16 152 200\tIndex 143\n"), std::string::npos);
}

// 256 entries of three bytes make 768, with nothing before or after them.
TEST(PaletteFile, PhotoshopTableIs768BytesOfRedGreenBlue) {
    const std::vector<uint8_t> bytes = PaletteFileBytes(BuiltInPalette(), PaletteFileFormat::Photoshop);
    ASSERT_EQ(bytes.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        const Rgb c = Entry(i);
        EXPECT_EQ(bytes[size_t(3 * i)], c.r) << i;
        EXPECT_EQ(bytes[size_t(3 * i + 1)], c.g) << i;
        EXPECT_EQ(bytes[size_t(3 * i + 2)], c.b) << i;
    }
    // Entry 143 lies at bytes 429 to 431, and 0x10, 0x98, 0xC8 are the same 16, 152, 200 as in the
    // GIMP test.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 3 * 143, bytes.begin() + 3 * 144)),
              (std::vector<uint8_t>{0x10, 0x98, 0xC8}));
}

TEST(PaletteFile, JascPaletteHasItsHeaderAndCrLfLines) {
    std::string expected = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i) {
        const Rgb c = Entry(i);
        expected += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
    }
    EXPECT_EQ(PaletteFileBytes(BuiltInPalette(), PaletteFileFormat::Jasc), Bytes(expected));
    // The three header lines take 21 characters and entry 0 another 9, so the last 2 of the 32
    // begin entry 1. The numbers are not padded here.
    EXPECT_EQ(expected.substr(0, 32), "JASC-PAL\r\n0100\r\n256\r\n0 248 0\r\n0 ");
}

TEST(PaletteFile, FormatFollowsTheExtensionInAnyCase) {
    struct Case {
        const char* name;
        std::optional<PaletteFileFormat> format;
    };
    // Only the last extension of the file name itself counts: a folder called dir.gpl gives no
    // format, and neither does game.gpl.txt.
    const Case cases[] = {
        {"game.gpl", PaletteFileFormat::Gimp},   {"GAME.GPL", PaletteFileFormat::Gimp},
        {"a/b.act", PaletteFileFormat::Photoshop}, {"x.Pal", PaletteFileFormat::Jasc},
        {"game.png", std::nullopt},              {"palette", std::nullopt},
        {"dir.gpl/palette", std::nullopt},       {"game.gpl.txt", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PaletteFormatOf(c.name), c.format) << c.name;
}

TEST(PaletteFile, WrittenAsAnOutputFileNeverThroughALink) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Path() / "game.act";
    EXPECT_EQ(WritePaletteFile(path, BuiltInPalette(), PaletteFileFormat::Photoshop), WriteResult::Created);
    EXPECT_EQ(FileBytes(dir.Path() / "game.act"), PaletteFileBytes(BuiltInPalette(), PaletteFileFormat::Photoshop));
    // The second write to the same path finds the first one's file there, hence Replaced and not
    // Created.
    EXPECT_EQ(WritePaletteFile(path, BuiltInPalette(), PaletteFileFormat::Photoshop), WriteResult::Replaced);
    // A link in the file's place is left alone, and so is what it leads to (on
    // Windows making one needs a privilege the tests do not have).
#ifndef _WIN32
    {
        std::ofstream(dir.Path() / "target.txt") << "keep";
    }
    std::filesystem::create_symlink(dir.Path() / "target.txt", dir.Path() / "link.gpl");
    // The extension is a valid one, so the refusal is due to the link alone.
    EXPECT_EQ(WritePaletteFile(dir.Path() / "link.gpl", BuiltInPalette(), PaletteFileFormat::Gimp),
              WriteResult::Refused);
    EXPECT_EQ(FileBytes(dir.Path() / "target.txt"), Bytes("keep"));
#endif
}

}  // namespace
}  // namespace morvex
