// morvex-tool diff, pack, apply and info, run as a program on demo games
// with faces changed in their files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "HostilePack.h"
#include "TestGameDir.h"
#include "ToolRun.h"
#include "facedata/FaceFormat.h"
#include "facedata/Bitmap.h"
#include "picture/IndexedPng.h"
#include "picture/PictureFile.h"
#include "platform/OsFile.h"
#include "StoreTestFiles.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::RunTool;
using test::TempDir;

std::string Lines(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    return line;
}

int LineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The eight files of a game directory, whole.
std::vector<std::vector<uint8_t>> GameFiles(const fs::path& dir) {
    std::vector<std::vector<uint8_t>> files;
    for (std::string_view name : kFaceFileNames) files.push_back(test::ReadBytes(dir / std::string(name)));
    return files;
}

void Overwrite(std::vector<uint8_t>& file, int64_t offset, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
}

// Changes a face in the game files themselves, as another program would.
void Paint(std::vector<std::vector<uint8_t>>& files, int slot, FaceSize size, uint8_t index) {
    const FaceSet set = slot < kBaseFaceCount ? FaceSet::Base : FaceSet::Expansion;
    const int record = set == FaceSet::Base ? slot : slot - kBaseFaceCount;
    Overwrite(files[size_t(ArchiveFile(set, size))], RecordPixelOffset(size, record),
              std::vector<uint8_t>(size_t(FacePixelBytes(size)), index));
}
void MovePoint(std::vector<std::vector<uint8_t>>& files, int slot, FacePoint point) {
    Overwrite(files[size_t(FaceFileId::BasePoints)], FacePointOffset(slot), {point.x, point.y});
}
void WriteGame(const fs::path& dir, const std::vector<std::vector<uint8_t>>& files) {
    fs::create_directories(dir);
    for (size_t i = 0; i < files.size(); ++i) test::WriteBytes(dir / std::string(kFaceFileNames[i]), files[i]);
}

// One demo game (the base) and, made from it in each test's folder, games
// with faces changed.
class PackToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = new TempDir;
        const Outcome demo = RunTool({"demo", (s_root->Path() / "base").string()});
        ASSERT_EQ(demo.exitCode, 0) << demo.err;
        s_base = new std::vector<std::vector<uint8_t>>(GameFiles(s_root->Path() / "base"));
    }
    static void TearDownTestSuite() {
        delete s_base;
        delete s_root;
    }
    static std::string Base() { return (s_root->Path() / "base").string(); }

    // A copy of the base with its files changed by change.
    std::string Game(const std::string& name,
                     const std::function<void(std::vector<std::vector<uint8_t>>&)>& change = {}) {
        std::vector<std::vector<uint8_t>> files = *s_base;
        if (change) change(files);
        WriteGame(m_work.Path() / name, files);
        return (m_work.Path() / name).string();
    }
    // The modder's game: face 12 large and tiny, face 40's point and face
    // 786 ([800]) small changed.
    static void ModderChanges(std::vector<std::vector<uint8_t>>& files) {
        Paint(files, 12, FaceSize::Large, 201);
        Paint(files, 12, FaceSize::Tiny, 202);
        MovePoint(files, 40, FacePoint{70, 50});
        Paint(files, 786, FaceSize::Small, 203);
    }
    std::string MakePack(const std::string& name = "faces.mvxpack") {
        const std::string modded = Game("modded", ModderChanges);
        const std::string pack = (m_work.Path() / name).string();
        const Outcome made = RunTool({"pack", modded, pack, "--base", Base(), "--author", "a modder"});
        EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
        EXPECT_EQ(made.out, "Wrote " + pack + ": 3 faces (3 images, 1 face point)\n");
        return pack;
    }

    static TempDir* s_root;
    static std::vector<std::vector<uint8_t>>* s_base;
    TempDir m_work;
};
TempDir* PackToolTest::s_root = nullptr;
std::vector<std::vector<uint8_t>>* PackToolTest::s_base = nullptr;

// A pack made on one installation, applied to another that changed other
// faces (and one the pack changes too): the other changes stay byte for
// byte, the face both changed is named and left alone until --force.
TEST_F(PackToolTest, ApplyingLeavesOtherChangesAndNamesWhatBothChanged) {
    const std::string pack = MakePack();
    auto theirs = [](std::vector<std::vector<uint8_t>>& files) {
        Paint(files, 13, FaceSize::Large, 99);    // another face
        Paint(files, 786, FaceSize::Large, 98);   // another size of a face the pack brings
        Paint(files, 12, FaceSize::Tiny, 97);     // changed by both
    };
    const std::string target = Game("target", theirs);
    std::vector<std::vector<uint8_t>> expected = GameFiles(target);

    const Outcome applied = RunTool({"apply", target, pack});
    EXPECT_EQ(applied.exitCode, 1) << applied.err;
    EXPECT_EQ(applied.out, "Conflict: face 12 [012]: tiny (changed here since the pack was made; left alone, --force "
                           "applies it)\nApplied 3 faces ([012], [040], [800]) from " + pack + " (2 images, 1 face point)\n");
    EXPECT_TRUE(applied.err.empty()) << applied.err;
    Paint(expected, 12, FaceSize::Large, 201);
    MovePoint(expected, 40, FacePoint{70, 50});
    Paint(expected, 786, FaceSize::Small, 203);
    EXPECT_TRUE(GameFiles(target) == expected);

    const Outcome forced = RunTool({"apply", target, pack, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.out << forced.err;
    EXPECT_TRUE(Has(forced.out, "Forced: face 12 [012]: tiny (changed here since the pack was made)\n")) << forced.out;
    EXPECT_TRUE(Has(forced.out, "Already there: 2 faces ([040], [800])\n")) << forced.out;
    Paint(expected, 12, FaceSize::Tiny, 202);
    EXPECT_TRUE(GameFiles(target) == expected);
}

// The second time a pack is applied nothing changes, and it says that the
// faces are there already; a dry run changes nothing at all.
TEST_F(PackToolTest, ApplyingTwiceChangesNothingTheSecondTime) {
    const std::string pack = MakePack();
    const std::string target = Game("target");
    const Outcome dry = RunTool({"apply", target, pack, "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, "Would apply 3 faces ([012], [040], [800]) from " + pack + " (3 images, 1 face point)\n");
    EXPECT_TRUE(GameFiles(target) == *s_base);

    const Outcome first = RunTool({"apply", target, pack});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "Applied 3 faces ([012], [040], [800]) from " + pack + " (3 images, 1 face point)\n");
    const std::vector<std::vector<uint8_t>> after = GameFiles(target);
    EXPECT_TRUE(after == GameFiles(m_work.Path() / "modded"));

    const Outcome second = RunTool({"apply", target, pack});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "Already there: 3 faces ([012], [040], [800])\nApplied 0 faces from " + pack +
                              " (0 images, 0 face points)\n");
    EXPECT_TRUE(GameFiles(target) == after);
}

// What apply would do names the faces by their labels, consecutive ones as
// a range, the first few runs of a long list and then "...".
TEST_F(PackToolTest, ApplyNamesTheFacesItWouldApply) {
    const std::string modded = Game("many", [](std::vector<std::vector<uint8_t>>& files) {
        for (int slot : {0, 1, 2, 5, 7, 9, 11, 13, 15, 17, 19}) Paint(files, slot, FaceSize::Small, 90);
    });
    const std::string pack = (m_work.Path() / "many.mvxpack").string();
    ASSERT_EQ(RunTool({"pack", modded, pack, "--base", Base()}).exitCode, 0);
    const Outcome dry = RunTool({"apply", Game("target"), pack, "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, "Would apply 11 faces ([000]-[002], [005], [007], [009], [011], [013], [015], [017], ...) from " +
                           pack + " (11 images, 0 face points)\n");
}

TEST_F(PackToolTest, DiffAnswersAsDiffDoes) {
    const std::string modded = Game("modded", ModderChanges);
    const Outcome same = RunTool({"diff", Base(), Game("copy")});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "The faces are the same\n");

    const Outcome differs = RunTool({"diff", Base(), modded});
    EXPECT_EQ(differs.exitCode, 1) << differs.err;
    EXPECT_EQ(differs.out, "face 12 [012]: large, tiny\nface 40 [040]: face point\nface 786 [800]: small\n3 faces differ\n");

    const fs::path sheet = m_work.Path() / "sheet.png";
    const Outcome tiny = RunTool({"diff", Base(), modded, "--size", "tiny", "--sheet", sheet.string()});
    EXPECT_EQ(tiny.exitCode, 1) << tiny.err;
    EXPECT_TRUE(Has(tiny.out, "face 12 [012]: tiny\n1 face differs\nWrote a sheet of 1 tiny face")) << tiny.out;
    picture::DecodedPicture decoded;
    picture::DecodeFailure failure;
    ASSERT_TRUE(picture::DecodePicture(sheet.string(), &decoded, &failure));
    // One column: the base's face above the modded one.
    EXPECT_GT(decoded.height, 2 * FaceHeight(FaceSize::Tiny));

    // A backup folder holding only some files: the faces it lacks are named.
    const fs::path backup = m_work.Path() / "backup";
    fs::create_directories(backup);
    for (FaceSize size : kAllFaceSizes) {
        const std::string name(FaceFileName(ArchiveFile(FaceSet::Base, size)));
        fs::copy_file(fs::path(Base()) / name, backup / name);
    }
    const Outcome partial = RunTool({"diff", Base(), backup.string(), "--size", "small"});
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_TRUE(Has(partial.out, "face 786 [800]: only in ")) << partial.out;
    EXPECT_TRUE(Has(partial.out, "50 faces differ")) << partial.out;

    const Outcome trouble = RunTool({"diff", Base(), (m_work.Path() / "missing").string()});
    EXPECT_EQ(trouble.exitCode, 2);
    EXPECT_EQ(LineCount(trouble.err), 1) << trouble.err;
}

// Without a size the sheet shows every face the diff lists, in each size in
// which its images differ (a face whose point alone differs in the small
// size), each of A's above the same face of B.
TEST_F(PackToolTest, DiffSheetShowsEveryListedFaceInTheSizesThatDiffer) {
    const std::string modded = Game("modded", ModderChanges);
    const fs::path sheet = m_work.Path() / "all.png";
    const Outcome diff = RunTool({"diff", Base(), modded, "--sheet", sheet.string()});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    const std::string said = "3 faces differ\nWrote a sheet of 1 large face, 2 small faces and 1 tiny face (";
    const size_t at = diff.out.find(said);
    ASSERT_NE(at, std::string::npos) << diff.out;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(diff.out.c_str() + at + said.size(), "%dx%d", &width, &height), 2) << diff.out;
    const std::vector<uint8_t> png = test::ReadBytes(sheet);
    std::vector<uint8_t> pixels;
    picture::IndexedPngFailure failure;
    ASSERT_TRUE(picture::DecodeIndexedPng(png.data(), png.size(), BuiltInPalette(), width, height, &pixels, &failure));
    // The modded images are flat: each is on the sheet whole.
    for (const auto& [index, size] : {std::pair{uint8_t(201), FaceSize::Large}, std::pair{uint8_t(203), FaceSize::Small},
                                      std::pair{uint8_t(202), FaceSize::Tiny}})
        EXPECT_GE(std::count(pixels.begin(), pixels.end(), index), FacePixelBytes(size)) << int(index);
}

// pack --faces takes numbers, ranges and labels and packs those faces
// whole; info shows what the pack holds and that every member checks.
TEST_F(PackToolTest, PackOfListedFacesAndItsInfo) {
    const std::string modded = Game("modded", ModderChanges);
    const std::string pack = (m_work.Path() / "listed.mvxpack").string();
    const Outcome made = RunTool({"pack", modded, pack, "--base", Base(), "--faces", "12,40-41,[800]", "--title",
                                  "Four faces", "--note", "first line\nsecond line"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "Wrote " + pack + ": 4 faces (12 images, 1 face point)\n");

    const Outcome info = RunTool({"info", pack});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    const std::string head = "Pack: " + pack + "\nTitle: Four faces\nAuthor: \nNote: first line\\nsecond line\nCreated: ";
    EXPECT_EQ(info.out.rfind(head, 0), 0u) << info.out;
    for (const char* line : {"Made from: 786 + 50 faces\n", "Faces: 4 (4 large, 4 small, 4 tiny, 1 face point)\n",
                             "face 12 [012]: large, small, tiny\n", "face 40 [040]: large, small, tiny, face point\n",
                             "face 786 [800]: large, small, tiny\n", "Every member checks\n"})
        EXPECT_TRUE(Has(info.out, line)) << line << info.out;

    // Without --faces, a game with no changes has nothing to pack.
    const std::string empty = (m_work.Path() / "empty.mvxpack").string();
    const Outcome nothing = RunTool({"pack", Game("copy"), empty, "--base", Base()});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(Has(nothing.out, "nothing to pack")) << nothing.out;
    EXPECT_FALSE(fs::exists(empty));
}

// A face point outside the large image (which the editor cannot drag back)
// is never packed: the rest of its face is, and the point is named.
TEST_F(PackToolTest, AFacePointOutsideTheImageIsNotPacked) {
    const std::string modded = Game("modded", [](std::vector<std::vector<uint8_t>>& files) {
        Paint(files, 12, FaceSize::Tiny, 202);
        MovePoint(files, 12, FacePoint{255, 255});
    });
    const std::string pack = (m_work.Path() / "point.mvxpack").string();
    const Outcome made = RunTool({"pack", modded, pack, "--base", Base()});
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_EQ(made.out, "Not packed: [012]'s face point (it lies outside the large image's 0-78, 0-57, where the mask "
                        "cannot be dragged)\nWrote " + pack + ": 1 face (1 image, 0 face points)\n");
}

// ZIP's and PNG's CRC-32.
uint32_t Crc32(const uint8_t* data, size_t len) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
}
void PutU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value, bool bigEndian = false) {
    for (int b = 0; b < 4; ++b) bytes[at + size_t(b)] = uint8_t(value >> (8 * (bigEndian ? 3 - b : b)));
}

// A stored member's PNG given a header no PNG may have (a bit depth of 7),
// every checksum made to agree, so that only the PNG reader finds it out.
std::vector<uint8_t> WithBadPngHeader(std::vector<uint8_t> pack, const std::string& member) {
    const std::string signature = "PK\x01\x02";
    size_t entry = 0;
    for (auto at = pack.begin();; ++at) {
        at = std::search(at, pack.end(), signature.begin(), signature.end());
        entry = size_t(at - pack.begin());
        if (std::equal(member.begin(), member.end(), pack.begin() + long(entry + 46))) break;
    }
    const size_t local = U32At(pack, entry + 42), size = U32At(pack, entry + 24);
    const size_t data = local + 30 + (pack[local + 26] | pack[local + 27] << 8) + (pack[local + 28] | pack[local + 29] << 8);
    pack[data + 24] = 7;  // IHDR's bit depth
    PutU32At(pack, data + 29, Crc32(pack.data() + data + 12, 17), true);
    const uint32_t crc = Crc32(pack.data() + data, size);
    PutU32At(pack, local + 14, crc);
    PutU32At(pack, entry + 16, crc);
    return pack;
}

// Every message is one line: a PNG the reader refuses says so in the line
// that names it, and nothing of the PNG library's reaches the terminal.
TEST_F(PackToolTest, APngThePngReaderRefusesIsNamedInOneLine) {
    const std::string pack = MakePack();
    const fs::path bad = m_work.Path() / "bad.mvxpack";
    test::WriteBytes(bad, WithBadPngHeader(test::ReadBytes(pack), "faces/012L.png"));
    const Outcome info = RunTool({"info", bad.string()});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.err, "");
    EXPECT_TRUE(Has(info.out, "Does not check: member 'faces/012L.png' is a truncated or corrupt PNG (")) << info.out;
    const Outcome applied = RunTool({"apply", Game("target"), bad.string()});
    EXPECT_EQ(applied.exitCode, 1);
    EXPECT_EQ(LineCount(applied.err), 1) << applied.err;
    EXPECT_FALSE(Has(applied.err, "libpng")) << applied.err;
}

// A damaged pack, or a file that is none, is refused whole before the game
// directory is touched, in one line naming the pack and the reason.
TEST_F(PackToolTest, ARefusedPackChangesNothing) {
    const std::string pack = MakePack();
    const std::vector<uint8_t> bytes = test::ReadBytes(pack);
    const fs::path cut = m_work.Path() / "cut.mvxpack";
    test::WriteBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.end() - 30));
    const fs::path text = m_work.Path() / "text.mvxpack";
    test::WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
    const fs::path damaged = m_work.Path() / "damaged.mvxpack";
    std::vector<uint8_t> flipped = bytes;
    const auto idat = std::search(flipped.begin() + long(flipped.size() / 2), flipped.end(), "IDAT", "IDAT" + 4);
    ASSERT_NE(idat, flipped.end());
    idat[8] ^= 0x40;
    test::WriteBytes(damaged, flipped);

    const std::string target = Game("target");
    for (const fs::path& bad : {cut, text, damaged}) {
        const Outcome applied = RunTool({"apply", target, bad.string()});
        EXPECT_EQ(applied.exitCode, 1) << bad;
        EXPECT_EQ(applied.err.rfind("morvex-tool: the pack '" + bad.string() + "' is refused: ", 0), 0u) << applied.err;
        EXPECT_EQ(LineCount(applied.err), 1) << applied.err;
        EXPECT_TRUE(applied.out.empty()) << applied.out;
        // info shows what it can read of a pack, and each member that does not check.
        const Outcome info = RunTool({"info", bad.string()});
        EXPECT_EQ(info.exitCode, 1) << bad;
        EXPECT_TRUE(bad == damaged ? Has(info.out, "Does not check: member 'faces/") && Has(info.out, "is damaged")
                                   : Has(info.err, "the pack '" + bad.string() + "' is refused: "))
            << info.out << info.err;
    }
    EXPECT_TRUE(GameFiles(target) == *s_base);
}

TEST_F(PackToolTest, BadPackCommandLinesChangeNothing) {
    const std::string pack = MakePack();
    const std::string modded = (m_work.Path() / "modded").string();
    const std::string target = Game("target");
    const std::string out = (m_work.Path() / "new.mvxpack").string();
    const std::string gameFile = (fs::path(target) / "G_FaceT.S9").string();
    const std::vector<std::vector<std::string>> cases = {
        {"pack", modded, out},
        {"pack", modded, (m_work.Path() / "new.zip").string(), "--base", Base()},
        {"pack", modded, m_work.Path().string() + "/x.mvxpack/", "--base", Base()},
        {"pack", modded, out, "--base", modded},
        {"pack", modded, out, "--base", (m_work.Path() / "missing").string()},
        {"pack", modded, out, "--base", Base(), "--faces", "12,,13"},
        {"pack", modded, out, "--base", Base(), "--faces", "x"},
        {"pack", modded, out, "--base", Base(), "--faces", "836"},
        {"pack", modded, out, "--base", Base(), "--faces", "[850]"},
        {"pack", modded, out, "--base", Base(), "--faces", "20-10"},
        {"pack", modded, out, "--base", Base(), "--title", std::string(201, 't')},
        {"pack", modded, out, "--base", Base(), "--force"},
        {"pack", target, (fs::path(target) / "into-the-game.mvxpack").string(), "--base", Base()},
        {"apply", target},
        {"apply", target, (m_work.Path() / "missing.mvxpack").string()},
        {"apply", target, m_work.Path().string()},
        {"apply", target, pack, "--force=yes"},
        {"apply", target, pack, "--size", "large"},
        {"info"},
        {"info", pack, pack},
        {"diff", target},
        {"diff", target, Base(), "--sheet", gameFile},
        {"diff", target, Base(), "--sheet", m_work.Path().string()},
    };
    for (const auto& args : cases) {
        const Outcome outcome = RunTool(args);
        EXPECT_EQ(outcome.exitCode, 2) << Lines(args);
        EXPECT_EQ(LineCount(outcome.err), 1) << Lines(args) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << Lines(args) << outcome.out;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(fs::path(target) / "into-the-game.mvxpack"));
    EXPECT_TRUE(GameFiles(target) == *s_base);
}

// A link or a file with other names where the pack or the diff's sheet is
// to go is left alone and named, as every output file of Morvex: nothing
// is written through it, and it is not replaced either.
TEST_F(PackToolTest, ALinkAtTheOutputNameIsLeftAlone) {
    const std::string target = Game("target");
    const std::string modded = Game("modded", ModderChanges);
    for (bool symbolic : {false, true}) {
#ifdef _WIN32
        if (symbolic) continue;  // symbolic links need privileges on Windows
#endif
        for (const char* name : {"faces.mvxpack", "sheet.png"}) {
            SCOPED_TRACE(std::string(name) + (symbolic ? ", a symbolic link" : ", a hard link"));
            const fs::path link = m_work.Path() / name;
            const fs::path gameFile = fs::path(target) / "G_FaceT.S9";
            if (symbolic)
                fs::create_symlink(gameFile, link);
            else
                fs::create_hard_link(gameFile, link);
            const bool pack = std::string(name) == "faces.mvxpack";
            const Outcome outcome = pack ? RunTool({"pack", modded, link.string(), "--base", Base()})
                                         : RunTool({"diff", Base(), modded, "--sheet", link.string()});
            EXPECT_EQ(outcome.exitCode, pack ? 1 : 2) << outcome.out << outcome.err;
            EXPECT_TRUE(Has(outcome.err, "has its name; it was left alone")) << outcome.err;
            EXPECT_EQ(LineCount(outcome.err), 1) << outcome.err;
            EXPECT_EQ(fs::is_symlink(link), symbolic);
            EXPECT_TRUE(fs::equivalent(link, gameFile));
            EXPECT_TRUE(GameFiles(target) == *s_base);
            fs::remove(link);
        }
    }
}

#ifndef _WIN32
// Only what reached the game files is counted and named as applied: a game
// file that cannot be written (read-only) leaves its faces out. (Windows'
// read-only attribute does not bind Wine's root.)
TEST_F(PackToolTest, ApplyCountsOnlyWhatReachedTheFiles) {
    const std::string pack = MakePack();
    const std::string target = Game("target");
    const test::ReadOnlyFile readOnly(fs::path(target) / "G_FacSPK.S9");  // [800]'s small image
    if (!readOnly.Works()) GTEST_SKIP() << "a file cannot be made read-only here";
    const Outcome applied = RunTool({"apply", target, pack});
    EXPECT_EQ(applied.exitCode, 1);
    EXPECT_EQ(applied.out, "Applied 2 faces ([012], [040]) from " + pack +
                               " (2 images, 1 face point); 1 face of the pack could not be written\nNot saved: face 786 "
                               "could not be written into the game files\n");
}
#endif

// Another program holding the expansion archive or a face-point file, and
// game files that are links to one another: each such file is named once,
// as what it is.
TEST_F(PackToolTest, AnUnusableGameFileIsNamedOnce) {
    const std::string pack = MakePack();
    const std::string target = Game("target");
    {
        OsFile expansion, points;
        ASSERT_TRUE(expansion.Open((fs::path(target) / "G_FacSPK.S9").string(), OpenMode::Working));
        ASSERT_TRUE(points.Open((fs::path(target) / "D_FacPnt.S9").string(), OpenMode::Working));
        const Outcome checked = RunTool({"check", target});
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_EQ(checked.out, "Base faces: 786\nExpansion faces: 0\n"
                               "Not used: G_FacSPK.S9 (another program holds it), so the expansion's faces are not read\n"
                               "Not used: D_FacPnt.S9 (another program holds it), so the base game's face points are "
                               "not read\n");
        const Outcome dry = RunTool({"apply", target, pack, "--dry-run"});
        EXPECT_EQ(dry.exitCode, 1);
        EXPECT_TRUE(Has(dry.out, "Refused: 1 face ([800]): the game file G_FacSPK.S9 cannot be used (another "
                                 "program holds it)\n"))
            << dry.out;
        EXPECT_TRUE(Has(dry.out, "Refused: 1 face ([040]): the game file D_FacPnt.S9 cannot be used (another "
                                 "program holds it)\n"))
            << dry.out;
        EXPECT_EQ(LineCount(dry.out), 3) << dry.out;
    }
    const fs::path expansionPoints = fs::path(target) / "D_FcPtPK.S9";
    fs::remove(expansionPoints);
    fs::create_hard_link(fs::path(target) / "D_FacPnt.S9", expansionPoints);
    const Outcome linked = RunTool({"check", target});
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_TRUE(Has(linked.out, "Not used: D_FcPtPK.S9 (it is the same file as D_FacPnt.S9, a link between game "
                                "files), so the expansion's face points are not read\n"))
        << linked.out;

    // A diff of a folder with one of hard links to its files.
    const fs::path twin = m_work.Path() / "twin";
    fs::create_directories(twin);
    for (std::string_view name : kFaceFileNames) fs::create_hard_link(fs::path(Base()) / name, twin / name);
    const Outcome same = RunTool({"diff", Base(), twin.string()});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "The faces are the same (B's game files are A's under other names: hard links)\n");
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// Under a limit of the address space (1 GB), a pack is applied as without
// one, and the hostile pack (thousands of entries at one local header, a
// stream inflating to 64 MiB) is refused by name instead of aborting. (Not
// under AddressSanitizer, which needs far more address space; no such
// limit on Windows.)
TEST_F(PackToolTest, PacksAreAppliedAndRefusedUnderAMemoryLimit) {
    const std::string pack = MakePack();
    const std::string limit = "ulimit -v 1048576; exec timeout 120 ";
    const Outcome applied = RunTool({"apply", Game("target"), pack}, false, limit);
    EXPECT_EQ(applied.exitCode, 0) << applied.out << applied.err;
    EXPECT_TRUE(Has(applied.out, "Applied 3 faces")) << applied.out;

    const fs::path hostile = m_work.Path() / "hostile.mvxpack";
    const QByteArray bytes = test::HostilePack();
    test::WriteBytes(hostile, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (const char* command : {"info", "apply"}) {
        const Outcome refused = command == std::string("info") ? RunTool({"info", hostile.string()}, false, limit)
                                                               : RunTool({"apply", Game("other"), hostile.string()}, false, limit);
        EXPECT_EQ(refused.exitCode, 1) << command << ": " << refused.out << refused.err;
        EXPECT_TRUE(Has(refused.err, "the pack '" + hostile.string() + "' is refused: ")) << refused.err;
        EXPECT_EQ(LineCount(refused.err), 1) << refused.err;
    }
}
#endif

}  // namespace
}  // namespace morvex
