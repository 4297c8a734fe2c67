#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "facedata/Bitmap.h"
#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"
#include "facedata/SaveJournal.h"
#include "res/CheckTexts.h"
#include "picture/PictureFile.h"
#include "TestGameDir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// One argument as the C runtime splits the command line again: in double
// quotes, with the backslashes before a quote (or the end) doubled.
std::string Quoted(const std::string& arg) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}
#else
std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
#endif

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs morvex-tool with the arguments, collecting its exit code and output.
Outcome RunTool(const std::vector<std::string>& args) {
    static TempDir capture;
    std::string command = Quoted(fs::path(MORVEX_TOOL_PATH).make_preferred().string());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " >" + Quoted((capture.Path() / "out").string()) + " 2>" + Quoted((capture.Path() / "err").string());
    // A run that never started leaves no output of an earlier one behind.
    fs::remove(capture.Path() / "out");
    fs::remove(capture.Path() / "err");
    Outcome outcome;
#ifdef _WIN32
    // cmd.exe takes away the outermost pair of quotes. std::system gives -1
    // when the command processor itself could not be started (Wine on a
    // busy machine, now and then): that is tried again, the tool's own exit
    // codes are not.
    for (int attempt = 0; attempt < 3 && outcome.exitCode == -1; ++attempt)
        outcome.exitCode = std::system(("\"" + command + "\"").c_str());
#else
    const int status = std::system(command.c_str());
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
#endif
    outcome.out = ReadText(capture.Path() / "out");
    outcome.err = ReadText(capture.Path() / "err");
    return outcome;
}

std::vector<uint8_t> RecordOf(const std::vector<uint8_t>& archive, FaceSize size, int record) {
    auto at = archive.begin() + RecordPixelOffset(size, record);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

std::vector<uint8_t> BitmapPixels(const fs::path& path) {
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    return std::vector<uint8_t>(bytes.begin() + kBitmapPixelOffset, bytes.end());
}

// The file check's message as the tool prints it: on one line.
std::string OneLineCheckMessage() {
    std::string line = text::kCannotOpenFiles;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::string ArchiveName(FaceSet set, FaceSize size) { return std::string(FaceFileName(ArchiveFile(set, size))); }

// One demo game made by the tool itself, shared by the tests.
class ToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = new TempDir;
        const Outcome demo = RunTool({"demo", GameDir()});
        ASSERT_EQ(demo.exitCode, 0) << demo.err;
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }
    // Without a separator at the end, as users type it.
    static std::string GameDir() { return (s_root->Path() / "game").string(); }
    static fs::path GamePath() { return s_root->Path() / "game"; }

    static TempDir* s_root;
    TempDir m_work;
};
TempDir* ToolTest::s_root = nullptr;

TEST_F(ToolTest, HelpNamesEveryCommand) {
    const Outcome help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"Usage: morvex-tool", "demo DIR", "check DIR", "export DIR OUT", "import DIR IN", "--size"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// Every bad command line gets one line on stderr and exit code 2, and
// neither the game files nor the output folder are touched.
TEST_F(ToolTest, BadArgumentsChangeNothing) {
    const std::string game = GameDir();
    const std::string out = (m_work.Path() / "out").string();
    const std::string in = m_work.SubFolder("in");
    const std::string missing = (m_work.Path() / "missing").string();
    const std::vector<uint8_t> tinyBefore = test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Tiny));
    WriteBitmapFile(in + "000T.bmp", std::vector<uint8_t>(kTinyPixelBytes, 9).data(), BuiltInPalette(), 32, 40);

    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frob"},
        {"--bogus"},
        {"check"},
        {"check", missing},
        {"check", game, "--size", "small"},
        {"demo"},
        {"export", game, out},
        {"export", game, out, "--size", "huge"},
        {"export", game, out, "--size", "small", "--from", "x"},
        {"export", game, out, "--size", "small", "--from", "-1"},
        {"export", game, out, "--size", "small", "--to", std::to_string(kSlotCount)},
        {"export", game, out, "--size"},
        {"export", missing, out, "--size", "large"},
        {"import", game, missing, "--size", "tiny"},
        {"import", game, in, "--size", "tiny", "--from", "0", "--to", "900"},
        {"import", game, in, "extra", "--size", "tiny"},
        {"import", game, in, "--size", "tiny", "--from", "5", "--to", "3"},  // reversed
        {"export", game, out, "--size", "tiny", "--to", "3", "--from", "4"},
        {"import", game, in, "--size", "tiny", "--size", "small"},  // repeated
        {"import", game, in, "--size", "tiny", "--from", "1", "--from=1"},
        {"import", game, in, "--size=tiny", "-x"},
        {"import", game, in, "--", "--size", "tiny"},  // after "--" it is a folder, not an option
        {"check", "--", "-h"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& a : args) line += a + " ";
        const Outcome outcome = RunTool(args);
        EXPECT_EQ(outcome.exitCode, 2) << line;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << line << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << line << outcome.out;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Tiny)), tinyBefore);
}

TEST_F(ToolTest, DoubleDashEndsTheOptions) {
    const Outcome dashed = RunTool({"check", "--", "-h"});
    EXPECT_EQ(dashed.exitCode, 2);
    EXPECT_NE(dashed.err.find("is not a folder: -h"), std::string::npos) << dashed.err;
    const Outcome fine = RunTool({"--", "check", GameDir()});
    EXPECT_EQ(fine.exitCode, 0) << fine.err;
}

// A directory whose face files cannot be opened (absent, or held by another
// program) gets the file check's message in one line and exit code 1, for
// every command; one whose archives hold no whole record says so.
TEST_F(ToolTest, UnopenableHeldOrEmptyGamesAreNamedWithExitOne) {
    const std::string in = m_work.SubFolder("in");
    const std::string out = (m_work.Path() / "out").string();
    const std::string notGame = m_work.SubFolder("empty");
    const fs::path held = m_work.Path() / "held";
    fs::copy(GamePath(), held);
    OsFile holder;  // another program working on the game, as the editor does
    ASSERT_TRUE(holder.Open((held / ArchiveName(FaceSet::Base, FaceSize::Small)).string(), OpenMode::Working));
    const fs::path noFaces = m_work.Path() / "nofaces";
    fs::create_directories(noFaces);
    for (FaceSize size : kAllFaceSizes) test::WriteArchive(noFaces / ArchiveName(FaceSet::Base, size), size, 0);

    for (const std::string& game : {notGame, held.string()}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"export", game, out, "--size", "large"}, {"import", game, in, "--size", "tiny"},
              {"check", game}}) {
            const Outcome outcome = RunTool(args);
            EXPECT_EQ(outcome.exitCode, 1) << args[0] << " " << game;
            const std::string& text = args[0] == "check" ? outcome.out : outcome.err;
            EXPECT_NE(text.find(OneLineCheckMessage()), std::string::npos) << text;
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), args[0] == "check" ? 0 : 1) << outcome.err;
        }
    }
    const Outcome empty = RunTool({"export", noFaces.string(), out, "--size", "large", "--from", "0"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("holds no faces"), std::string::npos) << empty.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ToolTest, CheckPrintsCountsAndTheCheckMessage) {
    const Outcome good = RunTool({"check", GameDir()});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, "Base faces: 786\nExpansion faces: 50\n");

    const Outcome none = RunTool({"check", m_work.Folder()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "Base faces: 0\nExpansion faces: 0\n" + OneLineCheckMessage() + "\n" +
                            "查找目录: " + m_work.Folder() + ", G_FaceL.S9 文件不存在\n");

    // A base small archive one record short: a warning, and the counts follow the file.
    const fs::path game = m_work.Path() / "short";
    fs::create_directories(game);
    for (FaceSize size : kAllFaceSizes)
        test::WriteArchive(game / ArchiveName(FaceSet::Base, size), size,
                           size == FaceSize::Small ? kBaseFaceCount - 1 : kBaseFaceCount);
    const Outcome warned = RunTool({"check", game.string()});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.out, "Base faces: 785\nExpansion faces: 0\n部分文件格式与预期不符！\n查找目录: " + game.string() +
                              std::string(1, kPathSeparator) + ", G_FaceS.S9 文件大小与预期不符\n");
}

// Any command on a game directory first completes a save that was cut off
// there, or sets its torn journal aside, and says so in one line.
TEST_F(ToolTest, AnInterruptedSaveIsCompletedFirst) {
    const fs::path game = m_work.Path() / "game";
    fs::copy(GamePath(), game);
    const std::string folder = game.string() + kPathSeparator;
    const FaceFileId tiny = ArchiveFile(FaceSet::Base, FaceSize::Tiny);
    SaveJournal journal;
    journal.gameDir = CanonicalFolder(folder);
    journal.sizes.fill(-1);
    journal.sizes[size_t(tiny)] = int64_t(fs::file_size(game / ArchiveName(FaceSet::Base, FaceSize::Tiny)));
    journal.records.push_back(JournalRecord{tiny, RecordPixelOffset(FaceSize::Tiny, 9), std::vector<uint8_t>(kTinyPixelBytes, 77)});
    const std::vector<uint8_t> bytes = EncodeSaveJournal(journal);
    const std::string path = SaveJournalPath(folder);
    fs::create_directories(fs::path(path).parent_path());

    test::WriteBytes(path, bytes);
    const Outcome completed = RunTool({"check", game.string()});
    EXPECT_EQ(completed.exitCode, 0) << completed.err;
    EXPECT_EQ(completed.out.rfind("Completed an interrupted save: rewrote 1 record from its journal " + path + "\n", 0), 0u)
        << completed.out;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(RecordOf(test::ReadBytes(game / ArchiveName(FaceSet::Base, FaceSize::Tiny)), FaceSize::Tiny, 9),
              std::vector<uint8_t>(kTinyPixelBytes, 77));

    test::WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    const Outcome torn = RunTool({"export", game.string(), (m_work.Path() / "out").string(), "--size", "tiny", "--to", "0"});
    EXPECT_EQ(torn.exitCode, 0) << torn.err;
    EXPECT_EQ(std::count(torn.err.begin(), torn.err.end(), '\n'), 1) << torn.err;
    EXPECT_NE(torn.err.find("is damaged; not applied, set aside as "), std::string::npos) << torn.err;
    EXPECT_FALSE(fs::exists(path));
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        if (torn.err.find(entry.path().string()) != std::string::npos) fs::remove(entry.path());
}

// demo (in the suite's set-up), export with a file in the way, then an
// import of edited, refused and absent files, checked byte by byte.
TEST_F(ToolTest, ExportThenImportSession) {
    for (FaceSet set : {FaceSet::Base, FaceSet::Expansion})
        for (FaceSize size : kAllFaceSizes)
            EXPECT_EQ(int64_t(fs::file_size(GamePath() / ArchiveName(set, size))), ExpectedArchiveBytes(set, size));

    const fs::path out = m_work.Path() / "new" / "out";  // made by the export
    fs::create_directories(out / "787T.bmp");            // a folder where a file should go
    const Outcome exported = RunTool({"export", GameDir(), out.string(), "--size", "tiny", "--from", "784", "--to", "787"});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_NE(exported.out.find("Wrote 3 tiny face files"), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("787T.bmp"), std::string::npos) << exported.out;
    const std::vector<uint8_t> baseTiny = test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Tiny));
    const std::vector<uint8_t> expansionTiny = test::ReadBytes(GamePath() / ArchiveName(FaceSet::Expansion, FaceSize::Tiny));
    EXPECT_EQ(BitmapPixels(out / "784T.bmp"), RecordOf(baseTiny, FaceSize::Tiny, 784));
    EXPECT_EQ(BitmapPixels(out / "786T.bmp"), RecordOf(expansionTiny, FaceSize::Tiny, 0));
    EXPECT_EQ(int64_t(fs::file_size(out / "786T.bmp")), BitmapFileBytes(32, 40));

    // 785 edited, 786 replaced by a bitmap of the wrong size, 784 exported as
    // it was, 787 absent (its place is a folder).
    const std::vector<uint8_t> edited(kTinyPixelBytes, 200);
    ASSERT_TRUE(WriteBitmapFile((out / "785T.bmp").string(), edited.data(), BuiltInPalette(), 32, 40));
    ASSERT_TRUE(WriteBitmapFile((out / "786T.bmp").string(), edited.data(), BuiltInPalette(), 40, 32));
    const Outcome imported = RunTool({"import", GameDir(), out.string(), "--size", "tiny", "--from", "784", "--to", "787"});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_NE(imported.out.find("Imported 2 tiny faces"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("Refused: 786T.bmp"), std::string::npos) << imported.out;

    std::vector<uint8_t> expected = baseTiny;
    std::copy(edited.begin(), edited.end(), expected.begin() + RecordPixelOffset(FaceSize::Tiny, 785));
    EXPECT_EQ(test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Tiny)), expected);
    EXPECT_EQ(test::ReadBytes(GamePath() / ArchiveName(FaceSet::Expansion, FaceSize::Tiny)), expansionTiny);

    const Outcome check = RunTool({"check", GameDir()});
    EXPECT_EQ(check.exitCode, 0);
}

// Pictures: a bad picture option is refused like any bad argument.
TEST_F(ToolTest, BadPictureArgumentsChangeNothing) {
    const std::string game = GameDir();
    const std::string in = m_work.SubFolder("in");
    const std::string out = (m_work.Path() / "out").string();
    const std::vector<uint8_t> largeBefore = test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Large));
    const std::vector<std::vector<std::string>> cases = {
        {"import", game, in, "--size", "large", "--fit", "--dither", "ordered"},
        {"import", game, in, "--size", "large", "--dither", "none"},
        {"import", game, in, "--size", "large", "--strength", "50"},
        {"import", game, in, "--size", "large", "--fit", "--strength", "101"},
        {"import", game, in, "--size", "large", "--fit", "--strength", "-5"},
        {"import", game, in, "--size", "large", "--fit", "--dither", "none", "--strength", "20"},
        {"import", game, in, "--size", "large", "--fit=yes"},
        {"import", game, in, "--size", "large", "--format", "png"},
        {"export", game, out, "--size", "large", "--format", "gif"},
        {"export", game, out, "--size", "large", "--fit"},
        {"sheet", game, "--size", "small"},
        {"sheet", game, out + ".png"},
        {"sheet", game, out + ".png", "--size", "small", "--columns", "0"},
        {"sheet", game, m_work.Path().string(), "--size", "small"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& a : args) line += a + " ";
        const Outcome outcome = RunTool(args);
        EXPECT_EQ(outcome.exitCode, 2) << line;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << line << outcome.err;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".png"));
    EXPECT_EQ(test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Large)), largeBefore);
}

// A 24-bit bitmap (bottom-up) of colours that are no palette entries.
void WriteTrueColourBitmap(const fs::path& path, int width, int height) {
    const int row = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> file(54 + size_t(row) * size_t(height), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) file[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                file[54 + size_t(y) * size_t(row) + size_t(x) * 3 + size_t(c)] = uint8_t(60 + (x * (c + 2) + y * (3 - c)) % 150);
    test::WriteBytes(path, file);
}

// A diffusion of strength 0 gives the nearest colours, as --dither none does.
TEST_F(ToolTest, StrengthZeroImportsTheNearestColours) {
    const std::string in = m_work.SubFolder("in");
    WriteTrueColourBitmap(fs::path(in) / "030S.bmp", 90, 70);
    auto imported = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args = {"import", GameDir(), in, "--size", "small", "--from", "30", "--to", "30", "--fit"};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome outcome = RunTool(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return RecordOf(test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Small)), FaceSize::Small, 30);
    };
    const std::vector<uint8_t> nearest = imported({"--dither", "none"});
    EXPECT_EQ(imported({"--strength", "0"}), nearest);
    EXPECT_NE(imported({"--strength", "100"}), nearest);
}

// import --fit takes a face bitmap verbatim and fits any other picture;
// export --format png gives indexed files of the faces; a damaged picture is
// named and its face left alone; sheet draws the faces in a grid.
TEST_F(ToolTest, PictureSession) {
    const std::string in = m_work.SubFolder("in");
    std::vector<uint8_t> exact(kSmallPixelBytes);
    for (size_t i = 0; i < exact.size(); ++i) exact[i] = uint8_t(1 + i % 250);
    ASSERT_TRUE(WriteBitmapFile(in + "020S.bmp", exact.data(), BuiltInPalette(), 64, 80));
    std::vector<uint8_t> wide(200 * 100, 40);
    for (size_t i = 0; i < wide.size(); i += 3) wide[i] = 120;
    ASSERT_TRUE(picture::WriteIndexedPng(in + "021s.PNG", wide.data(), BuiltInPalette(), 200, 100));
    test::WriteBytes(fs::path(in) / "022S.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
    const std::vector<uint8_t> smallBefore = test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Small));

    const Outcome imported =
        RunTool({"import", GameDir(), in, "--size", "small", "--from", "20", "--to", "25", "--fit", "--dither", "none"});
    EXPECT_EQ(imported.exitCode, 1) << imported.err;
    EXPECT_NE(imported.out.find("Imported 2 small faces"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("(1 fitted)"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("Refused: 022S.jpg ("), std::string::npos) << imported.out;
    const std::vector<uint8_t> small = test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Small));
    EXPECT_EQ(RecordOf(small, FaceSize::Small, 20), exact);
    EXPECT_EQ(RecordOf(small, FaceSize::Small, 22), RecordOf(smallBefore, FaceSize::Small, 22));
    // Cover: the middle 80 x 100 of the picture, 80 pixels across a row of 64.
    const std::vector<uint8_t> fitted = RecordOf(small, FaceSize::Small, 21);
    for (uint8_t index : fitted) ASSERT_TRUE(index != 0 && index != 255);
    EXPECT_NE(fitted, RecordOf(smallBefore, FaceSize::Small, 21));

    const fs::path out = m_work.Path() / "png";
    const Outcome exported =
        RunTool({"export", GameDir(), out.string(), "--size", "small", "--from", "20", "--to", "21", "--format", "png"});
    EXPECT_EQ(exported.exitCode, 0) << exported.out << exported.err;
    picture::DecodedPicture decoded;
    picture::DecodeFailure failure;
    ASSERT_TRUE(picture::DecodePicture((out / "020S.png").string(), &decoded, &failure));
    ASSERT_EQ(decoded.width * decoded.height, kSmallPixelBytes);
    for (int i = 0; i < kSmallPixelBytes; ++i) {
        const uint8_t* entry = BuiltInPalette() + 4 * exact[size_t(i)];
        ASSERT_EQ(decoded.rgba[size_t(i) * 4], entry[2]) << i;
        ASSERT_EQ(decoded.rgba[size_t(i) * 4 + 2], entry[0]) << i;
    }
    EXPECT_TRUE(fs::exists(out / "021S.png"));
    EXPECT_FALSE(fs::exists(out / "020S.bmp"));

    const fs::path sheet = m_work.Path() / "sheet.png";
    const Outcome made = RunTool({"sheet", GameDir(), sheet.string(), "--size", "tiny", "--from", "780", "--to", "790",
                                  "--columns", "4"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(picture::DecodePicture(sheet.string(), &decoded, &failure));
    EXPECT_EQ(decoded.width, 4 * 36 + 4);
    EXPECT_NE(made.out.find("11 tiny faces"), std::string::npos) << made.out;
}

}  // namespace
}  // namespace morvex
