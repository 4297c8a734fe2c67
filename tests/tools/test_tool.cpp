#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QImage>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/FaceFormat.h"
#include "facedata/PaletteFile.h"
#include "platform/OsFile.h"
#include "facedata/SaveJournal.h"
#include "res/CheckDetail.h"
#include "res/CheckTexts.h"
#include "res/UiLanguage.h"
#include "picture/PictureFile.h"
#include "StoreTestFiles.h"
#include "PictureFixtures.h"
#include "TestGameDir.h"
#include "ToolRun.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::RunTool;
using test::TempDir;

std::vector<uint8_t> RecordOf(const std::vector<uint8_t>& archive, FaceSize size, int record) {
    auto at = archive.begin() + RecordPixelOffset(size, record);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

std::vector<uint8_t> BitmapPixels(const fs::path& path) {
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    return std::vector<uint8_t>(bytes.begin() + kBitmapPixelOffset, bytes.end());
}

// A file check's text as the tool prints it, in the system's language (the
// tool runs on the same system as its test).
std::string CheckText(const char* source) { return TranslatedText(SystemLanguage(), text::kCheckContext, source); }

// The file check's message as the tool prints it: on one line.
std::string OneLineCheckMessage() {
    std::string line = CheckText(text::kCannotOpenFiles);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// What a check line says is wrong: the part of its format after the file ("%2 ").
std::string CheckReason(const char* format) {
    const std::string line = CheckText(format);
    return line.substr(line.find("%2 ") + 3);
}

// The line under a check's message.
std::string CheckLine(const char* format, const std::string& folder, const std::string& file) {
    return text::FillPlaceholders(CheckText(format), folder, file);
}

std::string ArchiveName(FaceSet set, FaceSize size) { return std::string(FaceFileName(ArchiveFile(set, size))); }

// A folder string as the tool prints it: ending with the separator.
std::string FolderAsShown(const std::string& path) { return FolderText(PathFromText(path)); }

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
    // The work folder as a command line gives it, ending with its separator.
    std::string WorkFolder() const { return FolderText(m_work.Path()); }

    static TempDir* s_root;
    TempDir m_work;
};
TempDir* ToolTest::s_root = nullptr;

TEST_F(ToolTest, HelpNamesEveryCommand) {
    const Outcome help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"Usage: morvex-tool", "demo DIR", "check DIR", "export DIR OUT", "import DIR IN", "--size",
                             "diff A B", "pack DIR OUT.mvxpack --base BASE", "apply DIR PACK", "info PACK",
                             "palette OUT"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// Every bad command line gets one line on stderr and exit code 2, and
// neither the game files nor the output folder are touched.
TEST_F(ToolTest, BadArgumentsChangeNothing) {
    const std::string game = GameDir();
    const std::string out = (m_work.Path() / "out").string();
    const std::string in = FolderText(m_work.SubFolder("in"));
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

// The palette goes into the file its extension names (a name in any
// script, as typed); any other extension, a folder or a missing name is a
// bad command line and writes nothing.
TEST_F(ToolTest, PaletteWritesTheFormatItsExtensionNames) {
    const struct {
        const char* name;
        PaletteFileFormat format;
    } formats[] = {{"game.gpl", PaletteFileFormat::Gimp}, {"GAME.ACT", PaletteFileFormat::Photoshop},
                   {"game.pal", PaletteFileFormat::Jasc}, {"游戏调色板.gpl", PaletteFileFormat::Gimp}};
    for (const auto& f : formats) {
        const fs::path file = m_work.Path() / PathFromText(f.name);
        const Outcome written = RunTool({"palette", PathText(file)});
        EXPECT_EQ(written.exitCode, 0) << f.name << written.err;
        EXPECT_NE(written.out.find(f.name), std::string::npos) << written.out;
        EXPECT_EQ(test::ReadBytes(file), PaletteFileBytes(BuiltInPalette(), f.format)) << f.name;
    }
    const std::string folder = m_work.SubFolder("palette.gpl").string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"palette", (m_work.Path() / "game.png").string()}, {"palette", (m_work.Path() / "game").string()},
             {"palette", folder}, {"palette"}}) {
        const Outcome refused = RunTool(args);
        EXPECT_EQ(refused.exitCode, 2) << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    }
    EXPECT_NE(RunTool({"palette", (m_work.Path() / "game.png").string()}).err.find(".gpl, .act or .pal"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(m_work.Path() / "game.png"));
    EXPECT_FALSE(fs::exists(m_work.Path() / "game"));
}

TEST_F(ToolTest, DoubleDashEndsTheOptions) {
    const Outcome dashed = RunTool({"check", "--", "-h"});
    EXPECT_EQ(dashed.exitCode, 2);
    EXPECT_NE(dashed.err.find("is not a folder: -h"), std::string::npos) << dashed.err;
    const Outcome fine = RunTool({"--", "check", GameDir()});
    EXPECT_EQ(fine.exitCode, 0) << fine.err;
}

// "/?" is help, as Windows programs are asked (anywhere there, elsewhere
// where the command goes, since a folder may be named so).
TEST_F(ToolTest, SlashQuestionMarkIsHelp) {
    std::vector<std::vector<std::string>> asked = {{"/?"}};
#ifdef _WIN32
    asked.push_back({"check", GameDir(), "/?"});
#endif
    for (const auto& args : asked) {
        const Outcome help = RunTool(args);
        EXPECT_EQ(help.exitCode, 0) << args.size();
        EXPECT_EQ(help.out.rfind("Usage: morvex-tool", 0), 0u) << help.out;
        EXPECT_TRUE(help.err.empty()) << help.err;
    }
    EXPECT_EQ(RunTool({"--", "/?"}).exitCode, 2);
}

#ifdef _WIN32
// Typed into cmd.exe: a quoted folder ending in a backslash is the folder,
// not a quote that takes the rest of the line with it.
TEST_F(ToolTest, AQuotedFolderEndingInABackslashIsTheFolder) {
    const std::string game = fs::path(GameDir()).make_preferred().string();
    const Outcome checked = test::RunToolLine(" check \"" + game + "\\\"");
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, "Base faces: 786\nExpansion faces: 50\n");
    const fs::path out = m_work.Path() / "out dir";
    const Outcome exported = test::RunToolLine(" export \"" + game + "\\\" \"" + out.string() +
                                               "\\\" --size tiny --from 3 --to 4");
    EXPECT_EQ(exported.exitCode, 0) << exported.out << exported.err;
    EXPECT_TRUE(fs::exists(out / "004T.bmp")) << exported.out;
    // The rest of the line is still there to be refused.
    const Outcome extra = test::RunToolLine(" check \"" + game + "\\\" more");
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_NE(extra.err.find("check takes 1 folder"), std::string::npos) << extra.err;
}
#endif

// An export into the game directory, however it is named, is refused as the
// editor refuses it: the files would mix with the game's own.
TEST_F(ToolTest, AnExportIntoTheGameDirectoryIsRefused) {
    const std::vector<std::string> spellings = {
        GameDir(),
        FolderAsShown(GameDir()),
        (GamePath() / ".").string(),
        (m_work.Path() / ".." / GamePath().parent_path().filename() / "game").string(),
    };
    std::vector<std::string> names = spellings;
#ifdef _WIN32
    std::string upper = GameDir();
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(upper);  // Windows' names know no case
#else
    const fs::path link = m_work.Path() / "link";
    fs::create_directory_symlink(GamePath(), link);
    names.push_back(link.string());
#endif
    const std::vector<std::string> before = [] {
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(GamePath())) entries.push_back(entry.path().filename().string());
        return entries;
    }();
    for (const std::string& out : names) {
        const Outcome refused = RunTool({"export", GameDir(), out, "--size", "tiny", "--from", "0", "--to", "1"});
        EXPECT_EQ(refused.exitCode, 2) << out << refused.out;
        EXPECT_NE(refused.err.find("cannot export into the game directory"), std::string::npos) << out << refused.err;
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(GamePath())) after.push_back(entry.path().filename().string());
    EXPECT_EQ(after, before);
    // A folder beside it is no game directory.
    const Outcome beside = RunTool({"export", GameDir(), (m_work.Path() / "beside").string(), "--size", "tiny",
                                    "--from", "0", "--to", "1"});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
}

// A directory whose face files cannot be opened (absent, or held by another
// program) gets the file check's message in one line and exit code 1, for
// every command; one whose archives hold no whole record says so.
TEST_F(ToolTest, UnopenableHeldOrEmptyGamesAreNamedWithExitOne) {
    const std::string in = FolderText(m_work.SubFolder("in"));
    const std::string out = (m_work.Path() / "out").string();
    const std::string notGame = FolderText(m_work.SubFolder("empty"));
    const fs::path held = m_work.Path() / "held";
    fs::copy(GamePath(), held);
    OsFile holder;  // another program working on the game, as the editor does
    ASSERT_TRUE(holder.Open((held / ArchiveName(FaceSet::Base, FaceSize::Small)).string(), OpenMode::Working));
    const fs::path noFaces = m_work.Path() / "nofaces";
    fs::create_directories(noFaces);
    for (FaceSize size : kAllFaceSizes) test::WriteArchive(noFaces / ArchiveName(FaceSet::Base, size), size, 0);
    // The holder may be saving: its journal is its own, never looked at.
    const fs::path journal = SaveJournalPath(held);
    fs::create_directories(fs::path(journal).parent_path());
    test::WriteBytes(journal, {'M', 'V', 'X'});

    for (const std::string& game : {notGame, held.string()}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"export", game, out, "--size", "large"}, {"import", game, in, "--size", "tiny"},
              {"check", game}}) {
            const Outcome outcome = RunTool(args);
            EXPECT_EQ(outcome.exitCode, 1) << args[0] << " " << game;
            const std::string& text = args[0] == "check" ? outcome.out : outcome.err;
            EXPECT_NE(text.find(OneLineCheckMessage()), std::string::npos) << text;
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), args[0] == "check" ? 0 : 1) << outcome.err;
            EXPECT_EQ((outcome.out + outcome.err).find("journal"), std::string::npos) << outcome.out << outcome.err;
            // Files another program holds give no count at all, not a count of 0.
            if (game == held.string()) {
                EXPECT_EQ(outcome.out.find("Base faces"), std::string::npos) << outcome.out;
            }
        }
    }
    EXPECT_EQ(test::ReadBytes(journal), (std::vector<uint8_t>{'M', 'V', 'X'}));
    fs::remove(journal);
    const Outcome empty = RunTool({"export", noFaces.string(), out, "--size", "large", "--from", "0"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("holds no faces"), std::string::npos) << empty.err;
    EXPECT_FALSE(fs::exists(out));
    const Outcome checked = RunTool({"check", noFaces.string()});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.out.find("Base faces: 0\n"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("holds no faces"), std::string::npos) << checked.out;
}

TEST_F(ToolTest, CheckPrintsCountsAndTheCheckMessage) {
    const Outcome good = RunTool({"check", GameDir()});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, "Base faces: 786\nExpansion faces: 50\n");

    const Outcome none = RunTool({"check", WorkFolder()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "Base faces: 0\nExpansion faces: 0\n" + OneLineCheckMessage() + "\n" +
                            CheckLine(text::kCheckMissing, WorkFolder(), "G_FaceL.S9") + "\n");

    // A base small archive one record short: a warning, and the counts follow the file.
    const fs::path game = m_work.Path() / "short";
    fs::create_directories(game);
    for (FaceSize size : kAllFaceSizes)
        test::WriteArchive(game / ArchiveName(FaceSet::Base, size), size,
                           size == FaceSize::Small ? kBaseFaceCount - 1 : kBaseFaceCount);
    const Outcome warned = RunTool({"check", game.string()});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.out, "Base faces: 785\nExpansion faces: 0\n" + CheckText(text::kFormatMismatch) + "\n" +
                              CheckLine(text::kCheckWrongSize, FolderAsShown(game.string()), "G_FaceS.S9") + "\n");

    // Of the right size, with a header that gives another: named as such.
    const fs::path header = m_work.Path() / "header";
    fs::create_directories(header);
    for (FaceSize size : kAllFaceSizes)
        test::WriteArchive(header / ArchiveName(FaceSet::Base, size), size, kBaseFaceCount,
                           size == FaceSize::Tiny ? std::optional<uint32_t>(12345u) : std::nullopt);
    const Outcome headed = RunTool({"check", header.string()});
    EXPECT_EQ(headed.exitCode, 0);
    EXPECT_EQ(headed.out, "Base faces: 786\nExpansion faces: 0\n" + CheckText(text::kFormatMismatch) + "\n" +
                              CheckLine(text::kCheckHeaderMismatch, FolderAsShown(header.string()), "G_FaceT.S9") + "\n");

    // Base archives of no whole face, an expansion of all its faces: no game to work on.
    const fs::path noBase = m_work.Path() / "nobase";
    fs::copy(GamePath(), noBase);
    for (FaceSize size : kAllFaceSizes) test::WriteArchive(noBase / ArchiveName(FaceSet::Base, size), size, 0);
    const Outcome baseless = RunTool({"check", noBase.string()});
    EXPECT_EQ(baseless.exitCode, 1) << baseless.out;
    EXPECT_NE(baseless.out.find("Base faces: 0\nExpansion faces: 50\n"), std::string::npos) << baseless.out;
    EXPECT_NE(baseless.out.find("The base game's face files hold no whole face: " + FolderAsShown(noBase.string())),
              std::string::npos)
        << baseless.out;
}

#ifndef _WIN32
// The file check's texts follow the system's language as the editor's start
// language does: Chinese on a Chinese system, English on any other. (Not on
// Windows: a child's interface language follows the user's, which a test
// under Wine cannot set; the tests above check the language of that system.)
TEST_F(ToolTest, TheCheckSpeaksTheSystemLanguage) {
    const struct {
        const char* locale;
        const char* message;
        const char* line;
    } cases[] = {
        {"zh_CN.UTF-8", "无法打开图像文件！请确认游戏目录设置正确。 最好再关闭其它已打开头像文件的程序。",
         "查找目录：%1，G_FaceL.S9 文件不存在"},
        {"zh_TW.UTF-8", "无法打开图像文件！", "查找目录：%1，G_FaceL.S9 文件不存在"},
        {"en_US.UTF-8", "The face files cannot be opened. Please check that the game folder is set correctly.",
         "Folder searched: %1; G_FaceL.S9 is missing"},
        {"de_DE.UTF-8", "The face files cannot be opened.", "Folder searched: %1; G_FaceL.S9 is missing"},
        {"C", "The face files cannot be opened.", "Folder searched: %1; G_FaceL.S9 is missing"},
    };
    for (const auto& c : cases) {
        const std::string environment = std::string("env -u LANGUAGE -u LC_MESSAGES LANG=") + c.locale +
                                        " LC_ALL=" + c.locale + " ";
        const Outcome checked = RunTool({"check", WorkFolder()}, false, environment);
        EXPECT_EQ(checked.exitCode, 1) << c.locale;
        EXPECT_NE(checked.out.find(c.message), std::string::npos) << c.locale << "\n" << checked.out;
        EXPECT_NE(checked.out.find(text::FillPlaceholders(c.line, WorkFolder(), "")),
                  std::string::npos)
            << c.locale << "\n" << checked.out;
        // The tool's own lines stay English.
        EXPECT_EQ(checked.out.rfind("Base faces: 0\n", 0), 0u) << c.locale << "\n" << checked.out;
    }
}
#endif

// Any command on a game directory first completes a save that was cut off
// there, or sets its torn journal aside, and says so in one line.
TEST_F(ToolTest, AnInterruptedSaveIsCompletedFirst) {
    const fs::path game = m_work.Path() / "game";
    fs::copy(GamePath(), game);
    const FaceFileId tiny = ArchiveFile(FaceSet::Base, FaceSize::Tiny);
    SaveJournal journal;
    journal.gameDir = PathText(CanonicalFolder(game));
    journal.sizes.fill(-1);
    journal.sizes[size_t(tiny)] = int64_t(fs::file_size(game / ArchiveName(FaceSet::Base, FaceSize::Tiny)));
    journal.identities[size_t(tiny)] = test::IdentityOfFile(game / ArchiveName(FaceSet::Base, FaceSize::Tiny));
    const fs::path tinyFile = game / ArchiveName(FaceSet::Base, FaceSize::Tiny);
    const int64_t offset = RecordPixelOffset(FaceSize::Tiny, 9);
    const std::vector<uint8_t> old = test::ReadBytes(tinyFile);
    journal.records.push_back(JournalRecord{tiny, offset, std::vector<uint8_t>(kTinyPixelBytes, 77),
                                            JournalBlockHashes(offset, old.data() + offset, kTinyPixelBytes)});
    const std::vector<uint8_t> bytes = EncodeSaveJournal(journal);
    const std::string path = PathText(SaveJournalPath(game));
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

    // A save that ran to its end, its journal kept, and another program
    // wrote the face since: the journal is not its files' any more.
    journal.ended = true;
    test::WriteBytes(path, EncodeSaveJournal(journal));
    test::WriteAt(tinyFile, offset, std::vector<uint8_t>(kTinyPixelBytes, 5));
    const Outcome other = RunTool({"check", game.string()});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(std::count(other.err.begin(), other.err.end(), '\n'), 1) << other.err;
    EXPECT_NE(other.err.find("belongs to other files: these faces hold neither what it replaces nor what it writes, "
                             "so something else wrote them since: [009]; not applied, set aside as "),
              std::string::npos)
        << other.err;
    EXPECT_EQ(RecordOf(test::ReadBytes(tinyFile), FaceSize::Tiny, 9), std::vector<uint8_t>(kTinyPixelBytes, 5));

    // Both journals set aside are listed by the check, with their age.
    const Outcome listed = RunTool({"check", game.string()});
    std::vector<std::string> asides;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        if ((torn.err + other.err).find(entry.path().string()) != std::string::npos) asides.push_back(entry.path().string());
    ASSERT_EQ(asides.size(), 2u) << torn.err << other.err << listed.out;
    for (const std::string& aside : asides) {
        EXPECT_NE(listed.out.find("Set aside 1 minute ago: the journal " + aside + "\n"), std::string::npos) << listed.out;
        fs::remove(aside);
    }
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
    // it was (it changes nothing), 787 absent (its place is a folder).
    const std::vector<uint8_t> edited(kTinyPixelBytes, 200);
    ASSERT_TRUE(WriteBitmapFile((out / "785T.bmp").string(), edited.data(), BuiltInPalette(), 32, 40));
    ASSERT_TRUE(WriteBitmapFile((out / "786T.bmp").string(), edited.data(), BuiltInPalette(), 40, 32));
    const Outcome imported = RunTool({"import", GameDir(), out.string(), "--size", "tiny", "--from", "784", "--to", "787"});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_NE(imported.out.find("Imported 1 tiny face from "), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("; 1 file held what the face holds already\n"), std::string::npos) << imported.out;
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
    const std::string in = FolderText(m_work.SubFolder("in"));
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
        {"sheet", game, (GamePath() / "sheet.png").string(), "--size", "small"},
        {"sheet", game, (GamePath() / "." / "sheet.png").string(), "--size", "small"},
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
    EXPECT_FALSE(fs::exists(GamePath() / "sheet.png"));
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
    const std::string in = FolderText(m_work.SubFolder("in"));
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
    const std::string in = FolderText(m_work.SubFolder("in"));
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

// No output ever replaces a game file or writes through a link into one:
// not a sheet named like it, not a link (symbolic or hard) under an export's
// name, in either format. The files written beside them are whole.
TEST_F(ToolTest, NoOutputWritesOverOrThroughAGameFile) {
    const fs::path tiny = GamePath() / ArchiveName(FaceSet::Base, FaceSize::Tiny);
    const std::vector<uint8_t> before = test::ReadBytes(tiny);
    enum class Link { None, Hard, Symbolic };
    struct Case {
        const char* what;
        std::vector<std::string> args;  // OUT is the work folder's "out"
        std::string linkName;           // made in OUT, to G_FaceT.S9
        Link link;
        int exitCode;
    };
    const std::string out = (m_work.Path() / "out").string();
    const std::vector<Case> cases = {
        {"a sheet named as the game file", {"sheet", GameDir(), tiny.string(), "--size", "tiny"}, "", Link::None, 2},
        {"a sheet on a hard link", {"sheet", GameDir(), out + "/s.png", "--size", "tiny"}, "s.png", Link::Hard, 1},
        {"a bitmap export on a hard link", {"export", GameDir(), out, "--size", "tiny", "--to", "2"}, "000T.bmp",
         Link::Hard, 1},
        {"a PNG export on a hard link", {"export", GameDir(), out, "--size", "tiny", "--to", "2", "--format", "png"},
         "001T.png", Link::Hard, 1},
#ifndef _WIN32  // symbolic links need privileges on Windows
        {"a sheet on a symbolic link", {"sheet", GameDir(), out + "/s.png", "--size", "tiny"}, "s.png", Link::Symbolic, 1},
        {"a bitmap export on a symbolic link", {"export", GameDir(), out, "--size", "tiny", "--to", "2"}, "000T.bmp",
         Link::Symbolic, 1},
        {"a PNG export on a symbolic link", {"export", GameDir(), out, "--size", "tiny", "--to", "2", "--format", "png"},
         "002T.png", Link::Symbolic, 1},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        fs::create_directories(out);
        if (c.link == Link::Hard) fs::create_hard_link(tiny, fs::path(out) / c.linkName);
        if (c.link == Link::Symbolic) fs::create_symlink(tiny, fs::path(out) / c.linkName);
        const Outcome outcome = RunTool(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.out << outcome.err;
        EXPECT_EQ(test::ReadBytes(tiny), before);
        if (c.args[0] == "export") {
            EXPECT_NE(outcome.out.find("Wrote 2 tiny face files"), std::string::npos) << outcome.out;
            EXPECT_NE(outcome.out.find("Not written: " + c.linkName + " (a link"), std::string::npos) << outcome.out;
        }
    }
    EXPECT_EQ(RunTool({"check", GameDir()}).out, "Base faces: 786\nExpansion faces: 50\n");
}

// Replacing files an earlier export wrote is what a second export does; it
// says how many it replaced.
TEST_F(ToolTest, ASecondExportNamesTheFilesItReplaced) {
    const std::string out = (m_work.Path() / "out").string();
    EXPECT_EQ(RunTool({"export", GameDir(), out, "--size", "small", "--to", "3"}).exitCode, 0);
    test::WriteBytes(fs::path(out) / "002S.bmp", {1, 2, 3});
    const Outcome again = RunTool({"export", GameDir(), out, "--size", "small", "--to", "4"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.out.find("Wrote 5 small face files to " + FolderAsShown(out) +
                             " (4 of them in place of files already there)\n"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(int64_t(fs::file_size(fs::path(out) / "002S.bmp")), BitmapFileBytes(64, 80));
}

#ifndef _WIN32
// The demo game never writes through a link left where a game file goes,
// even one that leads nowhere yet.
TEST_F(ToolTest, TheDemoNeverWritesThroughADanglingLink) {
    const fs::path dir = m_work.Path() / "demo";
    fs::create_directories(dir);
    fs::create_symlink(m_work.Path() / "elsewhere", dir / "G_FaceL.S9");
    const Outcome demo = RunTool({"demo", dir.string()});
    EXPECT_EQ(demo.exitCode, 1);
    EXPECT_NE(demo.err.find("G_FaceL.S9"), std::string::npos) << demo.err;
    EXPECT_FALSE(fs::exists(m_work.Path() / "elsewhere"));
    EXPECT_FALSE(fs::exists(dir / "G_FaceS.S9")) << "nothing written";
}
#endif

// An import by number into a game whose base set is short would land the
// files meant for faces 100-149 on the expansion's faces: refused, and said.
TEST_F(ToolTest, AnImportWhoseNumbersWouldLandOnOtherFacesIsRefused) {
    const fs::path game = m_work.Path() / "short";
    test::SparseDirOptions options;
    options.baseRecords = {100, 100, 100};
    test::MakeSparseGameDir(game, options);
    const std::string in = FolderText(m_work.SubFolder("in"));
    const std::vector<uint8_t> image(kLargePixelBytes, 9);
    for (int slot : {0, 100, 149}) WriteBitmapFile(in + BatchFileName(slot, FaceSize::Large), image.data(), BuiltInPalette(), 240, 240);
    const fs::path expansion = game / ArchiveName(FaceSet::Expansion, FaceSize::Large);
    const std::vector<uint8_t> expansionBefore = test::ReadBytes(expansion);

    const Outcome refused = RunTool({"import", game.string(), in, "--size", "large"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 2) << refused.err;  // the format warning too
    EXPECT_NE(refused.err.find("holds 100 + 50 faces, not 786 + 50"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing imported"), std::string::npos) << refused.err;
    EXPECT_EQ(test::ReadBytes(expansion), expansionBefore);

    const Outcome baseOnly = RunTool({"import", game.string(), in, "--size", "large", "--to", "99"});
    EXPECT_EQ(baseOnly.exitCode, 0) << baseOnly.err;
    EXPECT_NE(baseOnly.out.find("Imported 1 large face"), std::string::npos) << baseOnly.out;
    EXPECT_EQ(test::ReadBytes(expansion), expansionBefore);
}

// A save whose journal cannot be written imports nothing, and says only that.
TEST_F(ToolTest, AnImportThatCouldNotBeSavedDoesNotSayImported) {
    const test::OwnUserDataFolder data;
    fs::create_directories(fs::path(SaveJournalPath(GameDir())).parent_path().parent_path());
    test::WriteBytes(fs::path(SaveJournalPath(GameDir())).parent_path(), {1});  // a file where the folder goes
    const std::string in = FolderText(m_work.SubFolder("in"));
    const std::vector<uint8_t> image(kTinyPixelBytes, 9);
    WriteBitmapFile(in + "005T.bmp", image.data(), BuiltInPalette(), 32, 40);
    const std::vector<uint8_t> before = test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Tiny));
    const Outcome outcome = RunTool({"import", GameDir(), in, "--size", "tiny"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out.find("Imported"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.rfind("Not saved: 1 tiny face read from " + in + ", but the save journal could not be written", 0),
              0u)
        << outcome.out;
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
    EXPECT_EQ(test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Tiny)), before);
}

// Files in the import's way that are no bitmap at all say what they are.
TEST_F(ToolTest, AnImportNamesWhatStandsWhereABitmapShouldBe) {
    const std::string in = FolderText(m_work.SubFolder("in"));
    fs::create_directories(fs::path(in) / "000T.bmp");
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((fs::path(in) / "001T.bmp").c_str(), 0666), 0);
#endif
    const Outcome outcome = RunTool({"import", GameDir(), in, "--size", "tiny", "--to", "1"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.out.find("Refused: 000T.bmp (a folder, not a file)"), std::string::npos) << outcome.out;
#ifndef _WIN32
    EXPECT_NE(outcome.out.find("Refused: 001T.bmp (a pipe, device or socket, not a file)"), std::string::npos)
        << outcome.out;
#endif
}

#ifndef _WIN32
// Folders that cannot be used are named with why: an import folder that may
// not be read, a game directory that may not be entered or that links lead
// round in a circle to, a path over the system's limit.
TEST_F(ToolTest, FoldersThatCannotBeUsedAreNamedWithWhy) {
    const fs::path locked = m_work.Path() / "locked";
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0);
    const fs::path lockedGame = m_work.Path() / "lockedgame";
    fs::copy(GamePath(), lockedGame);
    ::chmod(lockedGame.c_str(), 0);
    fs::create_directory_symlink("loop", m_work.Path() / "loop");
    const std::string tooLong = PathText(m_work.Folder() / std::string(300, 'x'));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool inErr;  // else in out
        std::string said;
    };
    const Case cases[] = {
        {{"import", GameDir(), locked.string(), "--size", "tiny"}, 2, true,
         "the import folder cannot be read: " + locked.string() + "/ (permission denied)"},
        {{"check", lockedGame.string()}, 1, false, CheckReason(text::kCheckFolderDenied)},
        {{"check", (m_work.Path() / "loop").string()}, 1, false, CheckReason(text::kCheckLinkLoop)},
        {{"check", tooLong}, 2, true, "(the path is longer than the system allows)"},
        {{"export", GameDir(), tooLong + "/out", "--size", "tiny"}, 1, true, "(the path is longer than the system allows)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1].substr(0, 60));
        const Outcome outcome = RunTool(c.args, true);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.out << outcome.err;
        EXPECT_NE((c.inErr ? outcome.err : outcome.out).find(c.said), std::string::npos) << outcome.out << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), c.inErr ? 1 : 0) << outcome.err;
    }
    ::chmod(locked.c_str(), 0755);
    ::chmod(lockedGame.c_str(), 0755);
}

// A newline inside a folder name still makes one line a message.
TEST_F(ToolTest, ANewlineInAnArgumentKeepsEveryMessageOneLine) {
    const std::string odd = (m_work.Path() / "two\nlines").string();
    const Outcome missing = RunTool({"check", odd});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_NE(missing.err.find("two\\nlines"), std::string::npos) << missing.err;

    const Outcome exported = RunTool({"export", GameDir(), odd, "--size", "tiny", "--to", "0"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "Wrote 1 tiny face file to " + WorkFolder() + "two\\nlines/\n");
    EXPECT_TRUE(fs::exists(fs::path(odd) / "000T.bmp"));

    const Outcome unknown = RunTool({"frob\nnicate"});
    EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;
}

#endif

// A save cut off before the game folder was renamed: the journal is of
// these very files and of the bytes they hold, so the check completes it
// in the renamed folder, saying where the save was made.
TEST_F(ToolTest, ACheckAfterARenameCompletesTheSaveCutOffBefore) {
    const test::OwnUserDataFolder data;
    const fs::path game = m_work.Path() / "game";
    fs::copy(GamePath(), game);
    const FaceFileId small = ArchiveFile(FaceSet::Base, FaceSize::Small);
    const fs::path smallFile = game / ArchiveName(FaceSet::Base, FaceSize::Small);
    SaveJournal journal;
    journal.gameDir = PathText(CanonicalFolder(game));
    journal.sizes.fill(-1);
    journal.sizes[size_t(small)] = int64_t(fs::file_size(smallFile));
    journal.identities[size_t(small)] = test::IdentityOfFile(smallFile);
    const int64_t offset = RecordPixelOffset(FaceSize::Small, 7);
    const std::vector<uint8_t> old = test::ReadBytes(smallFile);
    journal.records.push_back(JournalRecord{small, offset, std::vector<uint8_t>(kSmallPixelBytes, 3),
                                            JournalBlockHashes(offset, old.data() + offset, kSmallPixelBytes)});
    const fs::path path = SaveJournalPath(game);
    fs::create_directories(path.parent_path());
    test::WriteBytes(path, EncodeSaveJournal(journal));
    const fs::path renamed = m_work.Path() / "renamed";
    fs::rename(game, renamed);

    const Outcome checked = RunTool({"check", renamed.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out, "Completed an interrupted save made while this game directory was " + journal.gameDir +
                               ": rewrote 1 record from its journal " + PathText(path) + "\nBase faces: 786\nExpansion faces: 50\n");
    EXPECT_EQ(checked.err, "");
    const std::vector<uint8_t> now = test::ReadBytes(renamed / ArchiveName(FaceSet::Base, FaceSize::Small));
    EXPECT_EQ(std::vector<uint8_t>(now.begin() + offset, now.begin() + offset + kSmallPixelBytes),
              std::vector<uint8_t>(kSmallPixelBytes, 3));
    const Outcome again = RunTool({"check", renamed.string()});
    EXPECT_EQ(again.out, "Base faces: 786\nExpansion faces: 50\n");
}

// Every message is one line: the TIFF library's own warnings about a file it
// cannot read never reach the terminal, the refusal names the file.
TEST_F(ToolTest, ATiffTheReaderWarnsAboutIsNamedInOneLine) {
    const std::string in = FolderText(m_work.SubFolder("in"));
    // A TIFF of one unknown tag and no pixels.
    const std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0, 0, 1, 3, 0, 1, 0, 0, 0, 64, 0, 0, 0,
                                       0xFF, 0xFF, 3, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0};
    test::WriteBytes(in + "002S.tif", tiff);
    const Outcome outcome = RunTool({"import", GameDir(), in, "--size", "small", "--fit"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("Refused: 002S.tif ("), std::string::npos) << outcome.out;
}

// Each refusal says what is so: what stands where a folder was expected,
// an empty list of faces, a bitmap whose header gives no size at all.
TEST_F(ToolTest, ReasonsSayWhatIsSo) {
    const fs::path file = m_work.Path() / "a-file";
    test::WriteBytes(file, {1});
    const std::string in = FolderText(m_work.SubFolder("in"));
    {
        const std::vector<uint8_t> face(kLargePixelBytes, 5);
        ASSERT_TRUE(WriteBitmapFile(in + "000L.bmp", face.data(), BuiltInPalette(), 240, 240));
        std::vector<uint8_t> bitmap = test::ReadBytes(in + "000L.bmp");
        const uint32_t width = 0x80000000u;  // -2147483648
        for (int b = 0; b < 4; ++b) bitmap[18 + size_t(b)] = uint8_t(width >> (8 * b));
        test::WriteBytes(in + "000L.bmp", bitmap);
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* words;
    };
    std::vector<Case> cases = {
        {"an output folder that is a file", {"export", GameDir(), file.string(), "--size", "tiny"}, "(it is a file)"},
        {"an output folder inside a file", {"export", GameDir(), (file / "out").string(), "--size", "tiny"},
         "(a part of its path is a file, not a folder)"},
        {"an empty list of faces", {"pack", GameDir(), (m_work.Path() / "p.mvxpack").string(), "--base", GameDir(), "--faces", ""},
         "--faces is empty: it names no face"},
        {"a bitmap of no possible size", {"import", GameDir(), in, "--size", "large", "--fit"},
         "a bitmap whose header gives no possible size (a width of -2147483648 and a height of 240)"},
    };
#ifndef _WIN32
    const fs::path fifo = m_work.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({"a device as a folder", {"check", "/dev/null/"}, "(it is a device or a pipe, not a folder)"});
    cases.push_back({"a pipe as a folder", {"import", GameDir(), fifo.string(), "--size", "tiny"},
                     "(it is a device or a pipe, not a folder)"});
#endif
    for (const Case& c : cases) {
        const Outcome outcome = RunTool(c.args);
        EXPECT_NE(outcome.exitCode, 0) << c.what;
        EXPECT_NE((outcome.out + outcome.err).find(c.words), std::string::npos) << c.what << ": " << outcome.out << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), outcome.err.empty() ? 0 : 1) << c.what;
    }
}

// Files the import passes over are named with the names it looks for; an
// import that took every face it looked for still exits 0.
TEST_F(ToolTest, ImportNamesTheFilesItPassesOver) {
    const std::string in = FolderText(m_work.SubFolder("in"));
    const std::vector<uint8_t> pixels(40 * 30, 77);
    for (const char* name : {"12L.png", "012.png", "012 L.png", "012L.png"})
        ASSERT_TRUE(picture::WriteIndexedPng(in + name, pixels.data(), BuiltInPalette(), 40, 30));
    const std::vector<uint8_t> face(kLargePixelBytes, 5);
    ASSERT_TRUE(WriteBitmapFile(in + "013L.bmp", face.data(), BuiltInPalette(), 240, 240));

    const Outcome fitted = RunTool({"import", GameDir(), in, "--size", "large", "--fit"});
    EXPECT_EQ(fitted.exitCode, 0);
    EXPECT_NE(fitted.out.find("Imported 2 large faces"), std::string::npos) << fitted.out;
    for (const char* name : {"12L.png", "012.png", "012 L.png"})
        EXPECT_NE(fitted.out.find(std::string("Passed over: ") + name +
                                  " (not looked for: the import looks for 000L.bmp to 835L.bmp, or .png, .jpg, .jpeg, "
                                  ".gif, .webp, .tif or .tiff in place of .bmp)\n"),
                  std::string::npos)
            << fitted.out;
    EXPECT_EQ(std::count(fitted.out.begin(), fitted.out.end(), '\n'), 4) << fitted.out;

    const Outcome bitmaps = RunTool({"import", GameDir(), in, "--size", "large"});
    EXPECT_EQ(bitmaps.exitCode, 0);
    EXPECT_NE(bitmaps.out.find("Passed over: 012L.png (not looked for: without fitting only bitmaps are imported, "
                               "000L.bmp to 835L.bmp; --fit takes pictures)"),
              std::string::npos)
        << bitmaps.out;
}

// A bitmap whose palette another program rewrote goes in by its colours
// when they are all the game's, is refused without fitting when they are
// not, and is mapped with it; each is named, and a face the files leave as
// it was is counted apart.
TEST_F(ToolTest, ImportNamesTheFacesTakenByTheirColours) {
    const std::string in = FolderText(m_work.SubFolder("in"));
    std::vector<uint8_t> reordered(kPaletteBytes), negated(kPaletteBytes);
    for (int i = 0; i < kPaletteEntries; ++i) std::copy_n(BuiltInPalette() + 4 * i, 4, &reordered[size_t(4 * (255 - i))]);
    for (int i = 0; i < kPaletteBytes; ++i) negated[size_t(i)] = i % 4 == 3 ? 0 : uint8_t(255 - BuiltInPalette()[i]);
    const std::vector<uint8_t> face(kLargePixelBytes, 250);
    const std::vector<uint8_t> placed(kLargePixelBytes, 255 - 250);
    ASSERT_TRUE(WriteBitmapFile(in + "012L.bmp", placed.data(), reordered.data(), 240, 240));
    ASSERT_TRUE(WriteBitmapFile(in + "013L.bmp", face.data(), negated.data(), 240, 240));

    const Outcome bitmaps = RunTool({"import", GameDir(), in, "--size", "large"});
    EXPECT_EQ(bitmaps.exitCode, 1);
    EXPECT_NE(bitmaps.out.find("Imported 1 large face from "), std::string::npos) << bitmaps.out;
    EXPECT_NE(bitmaps.out.find("By color: 012L.bmp (its palette is not the game's; each of its colors is the game's)\n"),
              std::string::npos)
        << bitmaps.out;
    EXPECT_NE(bitmaps.out.find("Refused: 013L.bmp (a 256-color bitmap whose color table is not the game's palette"),
              std::string::npos)
        << bitmaps.out;
    EXPECT_EQ(RecordOf(test::ReadBytes(GamePath() / ArchiveName(FaceSet::Base, FaceSize::Large)), FaceSize::Large, 12),
              face);

    const Outcome fitted = RunTool({"import", GameDir(), in, "--size", "large", "--fit"});
    EXPECT_EQ(fitted.exitCode, 0) << fitted.out;
    EXPECT_NE(fitted.out.find("Imported 1 large face from "), std::string::npos) << fitted.out;
    EXPECT_NE(fitted.out.find(" (1 fitted); 1 file held what the face holds already\n"), std::string::npos) << fitted.out;
    EXPECT_NE(fitted.out.find("Mapped: 013L.bmp (its palette is not the game's, and some of its colors the game's "
                              "palette lacks)\n"),
              std::string::npos)
        << fitted.out;
}

// Damaged pictures of every kind are refused by name, each for what it is;
// nothing but the tool's own lines reaches the terminal.
TEST_F(ToolTest, DamagedPicturesLeaveNoStrayMessages) {
    const std::string in = FolderText(m_work.SubFolder("in"));
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(qRgb(90, 120, 200));
    const struct {
        const char* name;
        const char* format;
    } files[] = {{"000L.png", "png"}, {"001L.jpg", "jpg"}, {"002L.bmp", "bmp"}};
    for (const auto& file : files) {
        ASSERT_TRUE(photo.save(QString::fromStdString(in + file.name), file.format));
        fs::resize_file(fs::path(in) / file.name, fs::file_size(fs::path(in) / file.name) / 2);
    }
    std::vector<uint8_t> gif = test::BandedGif(300, 200, {{{0, 0, 0}, {80, 80, 80}, {160, 160, 160}, {240, 240, 240}}});
    gif.resize(gif.size() / 2);
    test::WriteBytes(fs::path(in) / "003L.gif", gif);
    // A Targa header, which Qt's icon reader would take for an icon's.
    test::WriteBytes(fs::path(in) / "004L.png", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x20, 1, 2, 3, 4, 5, 6});

    const Outcome imported = RunTool({"import", GameDir(), in, "--size", "large", "--fit"});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_TRUE(imported.err.empty()) << imported.err;
    for (const char* name : {"000L.png", "001L.jpg", "002L.bmp", "003L.gif"})
        EXPECT_NE(imported.out.find(std::string("Refused: ") + name + " (a truncated or corrupt "), std::string::npos)
            << imported.out;
    EXPECT_NE(imported.out.find("Refused: 004L.png (a tga picture, "), std::string::npos) << imported.out;
    EXPECT_EQ(imported.out.find("ico"), std::string::npos) << imported.out;
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// Under a limit of the address space (as a careful user sets one) huge
// pictures are imported: the tool neither hangs nor crashes nor refuses
// them for want of memory. (Not under AddressSanitizer, which needs far
// more address space than the limit; no such limit on Windows.)
TEST_F(ToolTest, HugePicturesAreImportedUnderAMemoryLimit) {
    const std::string in = FolderText(m_work.SubFolder("in"));
    const std::array<std::array<uint8_t, 3>, 4> bands = {{{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}}};
    test::WriteBytes(fs::path(in) / "000L.png", test::StripedPng(16000, 16000, 8, bands));
    test::WriteBytes(fs::path(in) / "001L.jpg", test::FlatGreyJpeg(15000, 15000));
    test::WriteBytes(fs::path(in) / "002L.bmp", test::RleBitmap(9000, 9000));
    const Outcome imported =
        RunTool({"import", GameDir(), in, "--size", "large", "--fit"}, false, "ulimit -v 2500000; exec timeout 300 ");
    EXPECT_EQ(imported.exitCode, 0) << imported.out << imported.err;
    EXPECT_NE(imported.out.find("Imported 3 large faces"), std::string::npos) << imported.out;
}
#endif

}  // namespace
}  // namespace morvex
