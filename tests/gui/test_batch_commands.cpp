// Batch export and import, and the export of the current face, driven
// through the main menu with the range dialog and the folder browser
// answered; bitmap files and game files checked byte for byte.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "platform/Paths.h"
#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "app/MainWindow.h"
#include "ui/FaceListView.h"
#include "ui/RangeDialog.h"
#include "GuiTestSupport.h"
#include "platform/OsFile.h"
#include "app/FolderChooser.h"
#include "app/PathText.h"
#include "app/StatusReport.h"
#include "picture/PictureFile.h"
#include "res/Strings.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using morvex::guitest::GameWindow;
using morvex::guitest::RangeAnswer;
using morvex::guitest::ScriptedPrompts;
using morvex::tk::MessageResult;
namespace fs = std::filesystem;

namespace {

// The folder as the browser hands it back: without its separator.
QString BrowserAnswer(const test::TempDir& dir) { return QStringOf(dir.Path().string()); }

// Paths whose names no ANSI code page holds: the file system's path from
// the UTF-8 text, and the path string the window code keeps.
fs::path Utf8Path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::vector<uint8_t> Filled(FaceSize size, int seed) {
    std::vector<uint8_t> pixels(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 5 + size_t(seed) * 41) & 0xFF);
    return pixels;
}

std::vector<uint8_t> ArchivePattern(FaceSize size, int record) {
    std::vector<uint8_t> pixels(size_t(FacePixelBytes(size)));
    for (int i = 0; i < FacePixelBytes(size); ++i) pixels[size_t(i)] = test::PatternPixel(size, record, i);
    return pixels;
}

// The bytes of the bitmap file the writer makes for this image.
std::vector<uint8_t> BitmapBytes(const std::vector<uint8_t>& pixels, FaceSize size) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Folder() / "reference.bmp";
    WriteBitmapFile(path, pixels.data(), BuiltInPalette(), FaceWidth(size), FaceHeight(size));
    return test::ReadBytes(path);
}

std::vector<std::string> FilesIn(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void SelectFace(MainWindow& dlg, int slot) {
    dlg.FaceList()->SelectAndShow(slot);
    QCoreApplication::processEvents();
    QCOMPARE(dlg.Document().CurrentSlot(), slot);
}

// Opens a bitmap into the current face's small image and commits it.
void ReplaceSmall(MainWindow& dlg, ScriptedPrompts& prompts, const test::TempDir& scratch,
                  const std::vector<uint8_t>& pixels) {
    const std::filesystem::path path = scratch.Folder() / "edit.bmp";
    WriteBitmapFile(path, pixels.data(), BuiltInPalette(), 64, 80);
    prompts.AnswerOpenFile(QStringOf(path));
    QVERIFY(guitest::TriggerMenuCommand(dlg, CommandId::OpenSmall));
    QVERIFY(guitest::TriggerMenuCommand(dlg, CommandId::Replace));
}

}  // namespace

class BatchCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::UseTemporarySettings(); }

    void exportRangeWritesReplacedImage();
    void exportAllInTinyDisplay();
    void exportSelectedWritesTheSelectedFaces();
    void exportAsksOnceBeforeOverwriting();
    void exportReportsFailedFacesOnce();
    void exportNeverWritesThroughALink();
    void importChangesOnlyFacesFound();
    void importMarksOnlyFacesThatChange();
    void importIntoAShortGameAsksFirst();
    void reversedRangeTouchesNoFile();
    void cancelKeepsRememberedFolder();
    void exportCurrentWritesWhatTheViewShows();
    void emptyListCommandsDoNothing_data();
    void emptyListCommandsDoNothing();
    void chineseFolderNamesInEveryCommand();
    void exportNeverGoesIntoTheGameFolder();
    void exportWritesPngWhenChosen();
    void exportRefusesTheWorkingFolderOfAnEmptyGamePath();
};

// After Replace and before Save the export writes the replaced image; the
// face next to it comes from the game file.
void BatchCommandsTest::exportRangeWritesReplacedImage() {
    guitest::GameDir game;
    test::TempDir out, scratch;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    SelectFace(*dlg, 7);
    const std::vector<uint8_t> edited = Filled(FaceSize::Small, 1);
    ReplaceSmall(*dlg, prompts, scratch, edited);

    RangeAnswer range(ui::FaceRange{7, 8});
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));

    QVERIFY(range.seen);
    QCOMPARE(range.caption, QStringLiteral("批量导出范围设定"));
    QCOMPARE(range.prompt, QStringLiteral("批量导出小头像(从0~849)"));
    QCOMPARE(prompts.folderPrompts, QStringList{FolderPrompt(FolderPurpose::Export, FaceSize::Small)});
    QCOMPARE(prompts.folderPrompts.front(), QStringLiteral("请选择导出小头像图片的存放目录"));
    QCOMPARE(dlg.settings.recentExportPath, out.Folder());
    QCOMPARE(FilesIn(out), (std::vector<std::string>{"007S.bmp", "008S.bmp"}));
    QCOMPARE(test::ReadBytes(out.Path() / "007S.bmp"), BitmapBytes(edited, FaceSize::Small));
    QCOMPARE(test::ReadBytes(out.Path() / "008S.bmp"), BitmapBytes(ArchivePattern(FaceSize::Small, 8), FaceSize::Small));
    QVERIFY(prompts.messages.empty());
    // Export changes nothing in the store.
    QCOMPARE(dlg->Document().Store().DirtyFlags(8), uint8_t(0));
    QCOMPARE(dlg->Document().Store().DirtyFlags(7), kImageBits);

    // With no import folder yet, the import's folder browser starts where
    // the faces went; its prompt names the size too.
    RangeAnswer importRange(ui::FaceRange{7, 8});
    prompts.AnswerFolder(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QCOMPARE(prompts.folderStarts.back(), QStringOf(out.Folder()));
    QCOMPARE(prompts.folderPrompts.back(), FolderPrompt(FolderPurpose::Import, FaceSize::Small));
    QVERIFY(dlg.settings.recentImportPath.empty());
}

void BatchCommandsTest::exportAllInTinyDisplay() {
    guitest::GameDir game;
    test::TempDir out;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowTiny));
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportAll));

    const std::vector<std::string> files = FilesIn(out);
    QCOMPARE(files.size(), size_t(kSlotCount));
    QCOMPARE(files.front(), std::string("000T.bmp"));
    QCOMPARE(files.back(), std::string("835T.bmp"));
    // Slot 786 is the expansion's first face (labelled [800]).
    QCOMPARE(test::ReadBytes(out.Path() / "786T.bmp"), BitmapBytes(ArchivePattern(FaceSize::Tiny, 0), FaceSize::Tiny));
    QVERIFY(prompts.messages.empty());
    QCOMPARE(dlg->StatusText(), ExportedStatus(836, 0, FaceSize::Tiny, out.Folder()));
}

// The faces selected in the list, and those only, in the size it shows.
void BatchCommandsTest::exportSelectedWritesTheSelectedFaces() {
    guitest::GameDir game;
    test::TempDir out;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    QItemSelectionModel* selection = dlg->FaceList()->selectionModel();
    selection->clearSelection();
    for (int slot : {2, 5, 786})
        selection->select(dlg->FaceList()->model()->index(slot, 0), QItemSelectionModel::Select);
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportSelected));

    QCOMPARE(FilesIn(out), (std::vector<std::string>{"002S.bmp", "005S.bmp", "786S.bmp"}));
    QCOMPARE(test::ReadBytes(out.Path() / "786S.bmp"), BitmapBytes(ArchivePattern(FaceSize::Small, 0), FaceSize::Small));
    QVERIFY(prompts.messages.empty());
    QCOMPARE(dlg->StatusText(), ExportedStatus(3, 0, FaceSize::Small, out.Folder()));
}

// Files of the export in the folder already: one question for all of them;
// No writes none, Yes writes every one.
void BatchCommandsTest::exportAsksOnceBeforeOverwriting() {
    guitest::GameDir game;
    test::TempDir out;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    for (const char* name : {"003S.bmp", "005S.bmp", "009S.bmp", "004T.bmp"})
        test::WriteBytes(out.Path() / name, std::vector<uint8_t>{'o', 'l', 'd'});
    const std::vector<uint8_t> old{'o', 'l', 'd'};

    RangeAnswer range(ui::FaceRange{2, 6});
    prompts.AnswerFolder(BrowserAnswer(out));
    prompts.AnswerMessage(tk::MessageResult::No);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    QCOMPARE(prompts.messages.size(), size_t(1));
    QCOMPARE(prompts.messages[0].buttons, tk::MessageButtons::YesNo);
    QCOMPARE(prompts.messages[0].text, OverwriteQuestion(2, 5, out.Folder()));
    QCOMPARE(FilesIn(out), (std::vector<std::string>{"003S.bmp", "004T.bmp", "005S.bmp", "009S.bmp"}));
    QCOMPARE(test::ReadBytes(out.Path() / "003S.bmp"), old);
    QCOMPARE(dlg->StatusText(), ExportDeclinedStatus(out.Folder()));

    prompts.Clear();
    RangeAnswer again(ui::FaceRange{2, 6});
    prompts.AnswerFolder(BrowserAnswer(out));
    prompts.AnswerMessage(tk::MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    QCOMPARE(prompts.messages.size(), size_t(1));
    for (int slot = 2; slot <= 6; ++slot)
        QCOMPARE(test::ReadBytes(out.Path() / BatchFileName(slot, FaceSize::Small)),
                 BitmapBytes(ArchivePattern(FaceSize::Small, slot), FaceSize::Small));
    QCOMPARE(test::ReadBytes(out.Path() / "009S.bmp"), old);
    QCOMPARE(dlg->StatusText(), ExportedStatus(5, 0, FaceSize::Small, out.Folder()));

    // Nothing in the way: no question.
    prompts.Clear();
    test::TempDir fresh;
    RangeAnswer third(ui::FaceRange{2, 6});
    prompts.AnswerFolder(BrowserAnswer(fresh));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    QVERIFY(prompts.messages.empty());
    QCOMPARE(FilesIn(fresh).size(), size_t(5));
}

// Faces that could not be exported are all named in one message at the end:
// 833 whose file cannot be written, and 835 whose record went missing from
// its game file after the check (the archive was cut short while open).
void BatchCommandsTest::exportReportsFailedFacesOnce() {
#ifdef _WIN32
    // The open window holds the game files: Windows lets no other program
    // change their size meanwhile, so this fixture cannot be made there.
    QSKIP("a game file the editor holds cannot be truncated on Windows");
#endif
    guitest::GameDir game;
    test::TempDir out;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    const fs::path archive = test::GameFile(game.Path(), ArchiveFile(FaceSet::Expansion, FaceSize::Small));
    fs::resize_file(archive, fs::file_size(archive) - kSmallPixelBytes / 2);
    SetWriteFaultHookForTesting(
        [](const std::filesystem::path& file, int64_t, size_t) {
            const std::string path = PathText(file);
            return path.find("833S.bmp") != std::string::npos;
        });
    RangeAnswer range(ui::FaceRange{833, 835});
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    SetWriteFaultHookForTesting({});

    QCOMPARE(prompts.messages.size(), size_t(1));
    const QString text = prompts.messages[0].text;
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Error);
    QVERIFY2(text.contains("833S.bmp") && text.contains("835S.bmp") && !text.contains("834S.bmp"), qPrintable(text));
    QCOMPARE(test::ReadBytes(out.Path() / "834S.bmp"),
             BitmapBytes(ArchivePattern(FaceSize::Small, 834 - kBaseFaceCount), FaceSize::Small));
    QVERIFY(!fs::exists(out.Path() / "835S.bmp"));
}

// A hard link to a game file under an export's name: the question counts it
// as a file in the way, and Yes still leaves it (and the game file) alone,
// named in the message.
void BatchCommandsTest::exportNeverWritesThroughALink() {
    guitest::GameDir game;
    test::TempDir out;
    ScriptedPrompts prompts;
    const fs::path tiny = test::GameFile(game.Path(), FaceFileId::BaseTiny);
    const std::vector<uint8_t> before = test::ReadBytes(tiny);
    fs::create_hard_link(tiny, out.Path() / "011S.bmp");
    GameWindow dlg(game.Folder());
    RangeAnswer range(ui::FaceRange{10, 12});
    prompts.AnswerFolder(BrowserAnswer(out));
    prompts.AnswerMessage(MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    QCOMPARE(prompts.messages.size(), size_t(2));
    QCOMPARE(prompts.messages[1].icon, tk::MessageIcon::Error);
    QVERIFY2(prompts.messages[1].text.contains(QStringLiteral("011S.bmp")), qPrintable(prompts.messages[1].text));
    QCOMPARE(test::ReadBytes(tiny), before);
    QVERIFY(fs::exists(out.Path() / "010S.bmp") && fs::exists(out.Path() / "012S.bmp"));
}

// Of the range 10-14 the folder holds a good 010S, a good 014S, a refused
// 012S (a bitmap cut short inside its header), and 011L, which the small display never
// looks at. Only 10 and 14 change; 012S.bmp is named, absent files are not.
void BatchCommandsTest::importChangesOnlyFacesFound() {
    guitest::GameDir game;
    test::TempDir in;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    const std::vector<uint8_t> ten = Filled(FaceSize::Small, 10), fourteen = Filled(FaceSize::Small, 14);
    WriteBitmapFile(in.Folder() / "010S.bmp", ten.data(), BuiltInPalette(), 64, 80);
    WriteBitmapFile(in.Folder() / "014S.bmp", fourteen.data(), BuiltInPalette(), 64, 80);
    test::WriteBytes(in.Path() / "012S.bmp", {'B', 'M', 1, 2, 3});
    const std::vector<uint8_t> large = Filled(FaceSize::Large, 11);
    WriteBitmapFile(in.Folder() / "011L.bmp", large.data(), BuiltInPalette(), 240, 240);

    RangeAnswer range(ui::FaceRange{10, 14});
    prompts.AnswerFolder(BrowserAnswer(in));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));

    QCOMPARE(range.caption, QStringLiteral("批量导入范围设定"));
    QCOMPARE(prompts.folderPrompts, QStringList{FolderPrompt(FolderPurpose::Import, FaceSize::Small)});
    QCOMPARE(dlg.settings.recentImportPath, in.Folder());
    QCOMPARE(prompts.messages.size(), size_t(1));
    const QString text = prompts.messages[0].text;
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
    QVERIFY2(text.contains("012S.bmp"), qPrintable(text));
    QVERIFY2(!text.contains("011") && !text.contains("013") && !text.contains("010"), qPrintable(text));
    for (int slot = 10; slot <= 14; ++slot)
        QCOMPARE(dlg->Document().Store().DirtyFlags(slot), slot == 10 || slot == 14 ? ImageBit(FaceSize::Small) : uint8_t(0));

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    const std::vector<uint8_t> archive =
        test::ReadBytes(test::GameFile(game.Path(), ArchiveFile(FaceSet::Base, FaceSize::Small)));
    auto record = [&](int slot) {
        auto at = archive.begin() + RecordPixelOffset(FaceSize::Small, slot);
        return std::vector<uint8_t>(at, at + kSmallPixelBytes);
    };
    QCOMPARE(record(10), ten);
    QCOMPARE(record(14), fourteen);
    for (int slot : {11, 12, 13}) QCOMPARE(record(slot), ArchivePattern(FaceSize::Small, slot));
    QCOMPARE(test::ReadBytes(test::GameFile(game.Path(), ArchiveFile(FaceSet::Base, FaceSize::Large))).size(),
             size_t(ExpectedArchiveBytes(FaceSet::Base, FaceSize::Large)));
}

// Every face exported and imported again marks nothing; two of them changed
// in the folder mark those two, and Save says it saved two.
void BatchCommandsTest::importMarksOnlyFacesThatChange() {
    guitest::GameDir game;
    test::TempDir in;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    QCOMPARE(ExportFaces(dlg->Document().Store(), in.Folder(), FaceSize::Small, 0, kSlotCount - 1).written, kSlotCount);
    auto pendingLabels = [&] {
        QStringList marked;
        QAbstractItemModel* model = dlg->FaceList()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString label = model->data(model->index(row, 0), Qt::DisplayRole).toString();
            if (label.endsWith('*')) marked << label;
        }
        return marked;
    };
    auto importAll = [&] {
        RangeAnswer range(ui::FaceRange{0, kSlotCount - 1});
        prompts.AnswerFolder(BrowserAnswer(in));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    };
    auto unchangedText = [](int n) { return guitest::Translated("PictureBatch", "；另有 %n 个文件与头像现有的图像相同，头像没有改变", n); };

    importAll();
    QVERIFY(pendingLabels().isEmpty());
    QVERIFY(!dlg->Document().Store().IsModified());
    QVERIFY(!dlg->isWindowModified());
    QCOMPARE(dlg->StatusText(), ImportedStatus(0, 0, FaceSize::Small, in.Folder()) + unchangedText(kSlotCount));

    const std::vector<uint8_t> ten = Filled(FaceSize::Small, 10), other = Filled(FaceSize::Small, 500);
    QVERIFY(WriteBitmapFile(in.Folder() / "010S.bmp", ten.data(), BuiltInPalette(), 64, 80));
    QVERIFY(WriteBitmapFile(in.Folder() / "800S.bmp", other.data(), BuiltInPalette(), 64, 80));
    importAll();
    QCOMPARE(pendingLabels(), (QStringList{QStringLiteral("[010]*"), QStringLiteral("[814]*")}));
    QVERIFY(dlg->isWindowModified());
    QCOMPARE(dlg->StatusText(), ImportedStatus(2, 0, FaceSize::Small, in.Folder()) + unchangedText(kSlotCount - 2));
    QVERIFY(prompts.messages.empty());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QCOMPARE(dlg->StatusText(), SavedStatus(2, 0, game.Folder()));
    QVERIFY(pendingLabels().isEmpty());
}

// A game whose base set holds 100 faces numbers its expansion from 100: an
// import of files 100-101 would land on [800]-[801]. The editor asks,
// naming both counts; No imports nothing, Yes imports as asked.
void BatchCommandsTest::importIntoAShortGameAsksFirst() {
    guitest::GameDir game({.baseRecords = 100});
    test::TempDir in;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    QCOMPARE(dlg->Document().Store().BaseCount(), 100);
    prompts.Clear();
    const std::vector<uint8_t> image = Filled(FaceSize::Small, 3);
    for (int slot : {99, 100, 101}) WriteBitmapFile(in.Folder() / BatchFileName(slot, FaceSize::Small), image.data(), BuiltInPalette(), 64, 80);

    for (MessageResult answer : {MessageResult::No, MessageResult::Yes}) {
        prompts.Clear();
        RangeAnswer range(ui::FaceRange{99, 101});
        prompts.AnswerMessage(answer);
        if (answer == MessageResult::Yes) prompts.AnswerFolder(BrowserAnswer(in));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
        QVERIFY(prompts.messages.size() >= 1);
        QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Question);
        const QString question = prompts.messages[0].text;
        QVERIFY2(question.contains(QStringLiteral("100 + 50")) && question.contains(QStringLiteral("786 + 50")),
                 qPrintable(question));
        QCOMPARE(prompts.folderPrompts.size(), answer == MessageResult::Yes ? 1 : 0);
        for (int slot : {99, 100, 101})
            QCOMPARE(dlg->Document().Store().DirtyFlags(slot), answer == MessageResult::Yes ? ImageBit(FaceSize::Small) : uint8_t(0));
    }
    QCOMPARE(prompts.unexpectedQuestions, 0);
}

// From 10 to 3: export writes nothing, import reads nothing, and the list
// still drops its thumbnails after the import.
void BatchCommandsTest::reversedRangeTouchesNoFile() {
    guitest::GameDir game;
    test::TempDir folder;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    for (int slot : {3, 5, 10})
        WriteBitmapFile(folder.Folder() / BatchFileName(slot, FaceSize::Small), Filled(FaceSize::Small, slot).data(),
                        BuiltInPalette(), 64, 80);
    const std::vector<std::string> before = FilesIn(folder);

    RangeAnswer exportRange(ui::FaceRange{10, 3});
    prompts.AnswerFolder(BrowserAnswer(folder));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    QCOMPARE(FilesIn(folder), before);

    dlg->FaceList()->viewport()->repaint();
    QVERIFY(dlg->FaceList()->Model()->ThumbnailImages().Count() > 0);
    const int made = dlg->FaceList()->Model()->ThumbnailsMade();
    RangeAnswer importRange(ui::FaceRange{10, 3});
    prompts.AnswerFolder(BrowserAnswer(folder));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QVERIFY(importRange.seen);
    // Nothing changed, so no thumbnail is made again and there is no step to undo.
    dlg->FaceList()->viewport()->repaint();
    QCOMPARE(dlg->FaceList()->Model()->ThumbnailsMade(), made);
    QVERIFY(!dlg->Document().CanUndo());
    QVERIFY(!dlg->Document().Store().IsModified());
    QVERIFY(prompts.messages.empty());
}

// Cancelling the range dialog asks for no folder; cancelling the browser
// keeps the remembered folder.
void BatchCommandsTest::cancelKeepsRememberedFolder() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    dlg.settings.recentImportPath = "/remembered/";

    RangeAnswer cancelled(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QVERIFY(cancelled.seen);
    QVERIFY(prompts.folderPrompts.isEmpty());

    RangeAnswer range(ui::FaceRange{0, 0});
    prompts.AnswerFolder(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QCOMPARE(prompts.folderStarts, QStringList{"/remembered/"});
    QCOMPARE(dlg.settings.recentImportPath, std::string("/remembered/"));
    QVERIFY(!dlg->Document().Store().IsModified());
}

// The current face's image of the display size as its buffer holds it, not
// yet replaced, under its batch name; a file that cannot be written says so.
void BatchCommandsTest::exportCurrentWritesWhatTheViewShows() {
    guitest::GameDir game;
    test::TempDir out, scratch;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowLarge));
    SelectFace(*dlg, 786);
    const std::vector<uint8_t> opened = Filled(FaceSize::Large, 4);
    WriteBitmapFile(scratch.Folder() / "large.bmp", opened.data(), BuiltInPalette(), 240, 240);
    prompts.AnswerOpenFile(QStringOf(scratch.Folder() / "large.bmp"));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));

    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportCurrent));
    QCOMPARE(prompts.folderPrompts, QStringList{FolderPrompt(FolderPurpose::Export, FaceSize::Large)});
    QCOMPARE(FilesIn(out), std::vector<std::string>{"786L.bmp"});
    QCOMPARE(test::ReadBytes(out.Path() / "786L.bmp"), BitmapBytes(opened, FaceSize::Large));
    QVERIFY(prompts.messages.empty());
    QVERIFY(!dlg->Document().Store().IsModified());

    // The file is there now: the export asks before replacing it.
    SetWriteFaultHookForTesting([](const std::filesystem::path&, int64_t, size_t) { return true; });
    prompts.AnswerFolder(BrowserAnswer(out));
    prompts.AnswerMessage(tk::MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportCurrent));
    SetWriteFaultHookForTesting({});
    QCOMPARE(prompts.messages.size(), size_t(2));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Question);
    QCOMPARE(prompts.messages[1].icon, tk::MessageIcon::Error);
    QVERIFY(prompts.messages[1].text.contains("786L.bmp"));
}

void BatchCommandsTest::emptyListCommandsDoNothing_data() {
    QTest::addColumn<CommandId>("command");
    QTest::newRow("export all") << CommandId::ExportAll;
    QTest::newRow("export range") << CommandId::ExportRange;
    QTest::newRow("import") << CommandId::ImportBatch;
    QTest::newRow("export current") << CommandId::ExportCurrent;
    QTest::newRow("replace") << CommandId::Replace;
}

void BatchCommandsTest::emptyListCommandsDoNothing() {
    QFETCH(CommandId, command);
    test::TempDir empty;
    ScriptedPrompts prompts;
    GameWindow dlg(empty.Folder());  // no game files: the check's message, then an empty list
    QCOMPARE(dlg->ItemCount(), 0);
    prompts.Clear();
    RangeAnswer range(ui::FaceRange{0, 0});
    QVERIFY(guitest::TriggerMenuCommand(*dlg, command));
    QCoreApplication::processEvents();
    QVERIFY(!range.seen);
    QVERIFY(prompts.folderPrompts.isEmpty());
    QVERIFY(prompts.messages.empty());
    QVERIFY(!dlg->Document().Store().IsModified());
}

// A game folder, a bitmap, export, import and restore folders all with
// Chinese names, each reached through its dialog: the folder browser for the
// game directory (then 重读文件), the open-file dialog, the batch commands
// and restore. Nothing is refused and every file lands where it was sent.
void BatchCommandsTest::chineseFolderNamesInEveryCommand() {
    test::TempDir root;
    const fs::path base = root.Path() / Utf8Path("头像 测试");
    const fs::path gameDir = base / Utf8Path("游戏目录");
    test::MakeGameDir(gameDir);
    test::TempDir empty;
    ScriptedPrompts prompts;
    GameWindow dlg(empty.Folder());
    QCOMPARE(dlg->ItemCount(), 0);
    prompts.Clear();

    prompts.AnswerFolder(QStringOf(gameDir));
    prompts.AnswerMessage(MessageResult::No);  // read it later
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SetGameDir));
    prompts.Clear();
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ReloadFiles));
    QCOMPARE(dlg.settings.gamePath, gameDir);
    QCOMPARE(dlg->ItemCount(), kSlotCount);

    const fs::path picture = base / Utf8Path("图片 一.bmp");
    const std::vector<uint8_t> edited = Filled(FaceSize::Small, 3);
    QVERIFY(WriteBitmapFile(picture, edited.data(), BuiltInPalette(), 64, 80));
    prompts.AnswerOpenFile(QStringOf(picture));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenSmall));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));

    const fs::path out = base / Utf8Path("导出");
    fs::create_directories(out);
    {
        RangeAnswer range(ui::FaceRange{0, 1});
        prompts.AnswerFolder(QStringOf(out));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    }
    QCOMPARE(test::ReadBytes(out / "000S.bmp"), BitmapBytes(edited, FaceSize::Small));
    QCOMPARE(test::ReadBytes(out / "001S.bmp"), BitmapBytes(ArchivePattern(FaceSize::Small, 1), FaceSize::Small));

    const fs::path in = base / Utf8Path("导入");
    fs::create_directories(in);
    fs::copy_file(out / "000S.bmp", in / "005S.bmp");
    {
        RangeAnswer range(ui::FaceRange{5, 5});
        prompts.AnswerFolder(QStringOf(in));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    }
    QCOMPARE(dlg->Document().Store().DirtyFlags(5), ImageBit(FaceSize::Small));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    const fs::path baseSmall = test::GameFile(gameDir, ArchiveFile(FaceSet::Base, FaceSize::Small));
    const std::vector<uint8_t> saved = test::ReadBytes(baseSmall);
    for (int slot : {0, 5})
        QCOMPARE(std::vector<uint8_t>(saved.begin() + RecordPixelOffset(FaceSize::Small, slot),
                                      saved.begin() + RecordPixelOffset(FaceSize::Small, slot) + kSmallPixelBytes),
                 edited);

    const test::OwnUserDataFolder data;  // where the restore backs up the files it replaces
    const fs::path backup = base / Utf8Path("备份 二");
    fs::create_directories(backup);
    test::WriteArchive(test::GameFile(backup, ArchiveFile(FaceSet::Base, FaceSize::Small)), FaceSize::Small,
                       kBaseFaceCount);
    prompts.AnswerFolder(QStringOf(backup));
    prompts.AnswerMessage(MessageResult::Yes);  // the restore's question
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QCOMPARE(test::ReadBytes(baseSmall), test::ReadBytes(test::GameFile(backup, ArchiveFile(FaceSet::Base, FaceSize::Small))));

    QVERIFY2(prompts.messages.size() == 1, qPrintable(prompts.messageTexts().join("\n")));
    QVERIFY(prompts.messages[0].text.contains(QStringOf(backup)));
    QCOMPARE(prompts.unexpectedQuestions, 0);
    QCOMPARE(dlg.settings.recentExportPath, out);
    QCOMPARE(dlg.settings.recentImportPath, in);
}

// The folder browser never starts in the game folder (the last export
// folder was it), and the game folder chosen is refused with a message;
// nothing is written there.
void BatchCommandsTest::exportNeverGoesIntoTheGameFolder() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    dlg.settings.recentExportPath = game.Folder();
    const size_t files = size_t(std::distance(fs::directory_iterator(game.Path()), fs::directory_iterator()));
    for (CommandId command : {CommandId::ExportAll, CommandId::ExportCurrent}) {
        prompts.Clear();
        prompts.AnswerFolder(QStringOf(game.Path().string()));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, command));
        QCOMPARE(prompts.folderStarts.size(), 1);
        QVERIFY2(!prompts.folderStarts[0].isEmpty() &&
                     CanonicalFolder(PathOf(prompts.folderStarts[0])) != CanonicalFolder(game.Folder()),
                 qPrintable(prompts.folderStarts[0]));
        QCOMPARE(prompts.messages.size(), size_t(1));
        QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
        QCOMPARE(size_t(std::distance(fs::directory_iterator(game.Path()), fs::directory_iterator())), files);
    }
    // A folder of its own, not there yet, is made, taken, remembered, and
    // offered next time.
    test::TempDir out;
    const std::filesystem::path made = out.Folder() / "new";
    prompts.Clear();
    prompts.AnswerFolder(QStringOf(out.Folder() / "new"));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportCurrent));
    QVERIFY(prompts.messages.empty());
    QCOMPARE(dlg.settings.recentExportPath, made);
    QVERIFY(fs::exists(fs::path(made) / "000S.bmp"));
    prompts.AnswerFolder(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportCurrent));
    QCOMPARE(prompts.folderStarts.back(), QStringOf(made));
}

// With PNG chosen, every export writes indexed PNG files with the game's
// palette under the batch names; the choice shows checked in the menu.
void BatchCommandsTest::exportWritesPngWhenChosen() {
    guitest::GameDir game;
    test::TempDir out, scratch;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    QVERIFY(guitest::MenuAction(*dlg, CommandId::ExportAsBitmap)->isChecked());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportAsPng));
    QVERIFY(guitest::MenuAction(*dlg, CommandId::ExportAsPng)->isChecked());
    QVERIFY(!guitest::MenuAction(*dlg, CommandId::ExportAsBitmap)->isChecked());
    QCOMPARE(dlg.settings.exportFormat, std::string("png"));
    auto pngBytes = [&](const std::vector<uint8_t>& pixels, FaceSize size) {
        const std::filesystem::path path = scratch.Folder() / "reference.png";
        picture::WriteIndexedPng(path, pixels.data(), dlg->Document().Palette(), FaceWidth(size), FaceHeight(size));
        return test::ReadBytes(path);
    };
    RangeAnswer range(ui::FaceRange{7, 8});
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportRange));
    SelectFace(*dlg, 3);
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportCurrent));
    QCOMPARE(FilesIn(out), (std::vector<std::string>{"003S.png", "007S.png", "008S.png"}));
    for (int slot : {3, 7, 8}) {
        const std::string name = BatchFileName(slot, FaceSize::Small, kPngExtension);
        QVERIFY2(test::ReadBytes(out.Path() / name) == pngBytes(ArchivePattern(FaceSize::Small, slot), FaceSize::Small),
                 name.c_str());
    }
    // An existing PNG is asked about, as a bitmap is.
    prompts.AnswerFolder(BrowserAnswer(out));
    prompts.AnswerMessage(MessageResult::No);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportCurrent));
    QCOMPARE(prompts.messages.size(), size_t(1));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportAsBitmap));
    QCOMPARE(dlg.settings.exportFormat, std::string("bmp"));
}

// With the game files in the working folder and no game folder set (the
// first start, the demo of ./dev.sh run), the export never starts there and
// refuses it however it is named; the face shown is remembered for the next
// start in that folder.
void BatchCommandsTest::exportRefusesTheWorkingFolderOfAnEmptyGamePath() {
    guitest::GameDir game;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringOf(game.Path())));
    const auto files = [&] { return std::distance(fs::directory_iterator(game.Path()), fs::directory_iterator()); };
    const auto count = files();
    AppSettings kept;
    {
        ScriptedPrompts prompts;
        GameWindow dlg("");
        QCOMPARE(dlg->ItemCount(), kSlotCount);
        for (const QString& answer : {QStringOf(game.Path()), QStringLiteral(".")}) {
            prompts.Clear();
            prompts.AnswerFolder(answer);
            QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportAll));
            QVERIFY(!IsSameFolder(PathOf(prompts.folderStarts.value(0)), ""));
            QCOMPARE(prompts.messages.size(), size_t(1));
            QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
            QCOMPARE(files(), count);
        }
        SelectFace(*dlg, 7);
        QVERIFY(dlg->close());
        kept = dlg.settings;
    }
    QVERIFY(IsSameFolder(kept.currentFaceGamePath, game.Folder()));
    {
        ScriptedPrompts prompts;
        MainWindow dlg(kept);
        QCOMPARE(dlg.Document().CurrentSlot(), 7);
    }
    QDir::setCurrent(before);
}

QTEST_MAIN(BatchCommandsTest)
#include "test_batch_commands.moc"
