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

#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "app/CFaceEditDlg.h"
#include "ui/CFaceListCtrl.h"
#include "ui/CRangeDlg.h"
#include "GuiTestSupport.h"
#include "facedata/OsFile.h"
#include "app/PathText.h"
#include "res/Strings.h"
#include "res/resource.h"

using namespace morvex;
using morvex::guitest::MainWindow;
using morvex::guitest::ScriptedPrompts;
namespace fs = std::filesystem;

namespace {

// The folder as the browser hands it back: without its separator.
QString BrowserAnswer(const test::TempDir& dir) { return FromPathString(dir.Path().string()); }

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
    const std::string path = dir.Folder() + "reference.bmp";
    WriteBitmapFile(path, pixels.data(), BuiltInPalette(), FaceWidth(size), FaceHeight(size));
    return test::ReadBytes(path);
}

std::vector<std::string> FilesIn(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Answers the next range dialog while alive: types from and to into its
// edits and presses OK, or cancels it when no range is given; records what
// the dialog showed.
class RangeAnswer {
public:
    explicit RangeAnswer(std::optional<std::pair<int, int>> range) : m_range(range) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start(10);
    }
    bool seen = false;
    QString caption;
    QString prompt;

private:
    void Answer() {
        auto* dlg = qobject_cast<CRangeDlg*>(QApplication::activeModalWidget());
        if (!dlg || seen) return;
        m_timer.stop();
        seen = true;
        caption = dlg->windowTitle();
        prompt = dlg->Prompt()->text();
        if (!m_range) {
            dlg->reject();
            return;
        }
        dlg->FromEdit()->setText(QString::number(m_range->first));
        dlg->ToEdit()->setText(QString::number(m_range->second));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    }

    std::optional<std::pair<int, int>> m_range;
    QTimer m_timer;
};

void SelectFace(CFaceEditDlg& dlg, int slot) {
    dlg.FaceList()->SelectAndShow(slot);
    QCoreApplication::processEvents();
    QCOMPARE(dlg.Store().CurrentSlot(), slot);
}

// Opens a bitmap into the current face's small image and commits it.
void ReplaceSmall(CFaceEditDlg& dlg, ScriptedPrompts& prompts, const test::TempDir& scratch,
                  const std::vector<uint8_t>& pixels) {
    const std::string path = scratch.Folder() + "edit.bmp";
    WriteBitmapFile(path, pixels.data(), BuiltInPalette(), 64, 80);
    prompts.AnswerOpenFile(FromPathString(path));
    QVERIFY(guitest::TriggerMenuCommand(dlg, ID_OPEN_SMALL));
    QVERIFY(guitest::TriggerMenuCommand(dlg, ID_REPLACE));
}

}  // namespace

class BatchCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::UseTemporarySettings(); }

    void exportRangeWritesReplacedImage();
    void exportAllInTinyDisplay();
    void exportReportsFailedFacesOnce();
    void importChangesOnlyFacesFound();
    void reversedRangeTouchesNoFile();
    void cancelKeepsRememberedFolder();
    void exportCurrentWritesWhatTheViewShows();
    void emptyListCommandsDoNothing_data();
    void emptyListCommandsDoNothing();
};

// After Replace and before Save the export writes the replaced image; the
// face next to it comes from the game file.
void BatchCommandsTest::exportRangeWritesReplacedImage() {
    guitest::GameDir game;
    test::TempDir out, scratch;
    ScriptedPrompts prompts;
    MainWindow dlg(game.Folder());
    SelectFace(*dlg, 7);
    const std::vector<uint8_t> edited = Filled(FaceSize::Small, 1);
    ReplaceSmall(*dlg, prompts, scratch, edited);

    RangeAnswer range(std::pair{7, 8});
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXPORT_RANGE));

    QVERIFY(range.seen);
    QCOMPARE(range.caption, QStringLiteral("批量导出范围设定"));
    QCOMPARE(range.prompt, QStringLiteral("批量导出小头像(从0~835)"));
    QCOMPARE(prompts.folderPrompts, QStringList{LoadString(IDS_CHOOSE_EXPORT_DIR)});
    QCOMPARE(dlg.settings.recentExportPath, out.Folder());
    QCOMPARE(FilesIn(out), (std::vector<std::string>{"007S.bmp", "008S.bmp"}));
    QCOMPARE(test::ReadBytes(out.Path() / "007S.bmp"), BitmapBytes(edited, FaceSize::Small));
    QCOMPARE(test::ReadBytes(out.Path() / "008S.bmp"), BitmapBytes(ArchivePattern(FaceSize::Small, 8), FaceSize::Small));
    QVERIFY(prompts.messages.empty());
    // Export changes nothing in the store.
    QCOMPARE(dlg->Store().DirtyFlags(8), uint8_t(0));
    QCOMPARE(dlg->Store().DirtyFlags(7), FACE_DIRTY_IMAGES);
}

void BatchCommandsTest::exportAllInTinyDisplay() {
    guitest::GameDir game;
    test::TempDir out;
    ScriptedPrompts prompts;
    MainWindow dlg(game.Folder());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SHOW_TINY));
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXPORT_ALL));

    const std::vector<std::string> files = FilesIn(out);
    QCOMPARE(files.size(), size_t(kSlotCount));
    QCOMPARE(files.front(), std::string("000T.bmp"));
    QCOMPARE(files.back(), std::string("835T.bmp"));
    // Slot 786 is the expansion's first face (labelled [800]).
    QCOMPARE(test::ReadBytes(out.Path() / "786T.bmp"), BitmapBytes(ArchivePattern(FaceSize::Tiny, 0), FaceSize::Tiny));
    QVERIFY(prompts.messages.empty());
}

// Faces that could not be exported are all named in one message at the end:
// 833 whose file cannot be written, and 835 whose record went missing from
// its game file after the check (the archive was cut short while open).
void BatchCommandsTest::exportReportsFailedFacesOnce() {
    guitest::GameDir game;
    test::TempDir out;
    ScriptedPrompts prompts;
    MainWindow dlg(game.Folder());
    const fs::path archive = test::GameFile(game.Path(), ArchiveFile(FaceSet::Expansion, FaceSize::Small));
    fs::resize_file(archive, fs::file_size(archive) - kSmallPixelBytes / 2);
    SetWriteFaultHookForTesting(
        [](const std::string& path, int64_t, size_t) { return path.find("833S.bmp") != std::string::npos; });
    RangeAnswer range(std::pair{833, 835});
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXPORT_RANGE));
    SetWriteFaultHookForTesting({});

    QCOMPARE(prompts.messages.size(), size_t(1));
    const QString text = prompts.messages[0].text;
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Error);
    QVERIFY2(text.contains("833S.bmp") && text.contains("835S.bmp") && !text.contains("834S.bmp"), qPrintable(text));
    QCOMPARE(test::ReadBytes(out.Path() / "834S.bmp"),
             BitmapBytes(ArchivePattern(FaceSize::Small, 834 - kBaseFaceCount), FaceSize::Small));
    QVERIFY(!fs::exists(out.Path() / "835S.bmp"));
}

// Of the range 10-14 the folder holds a good 010S, a good 014S, a refused
// 012S (a bitmap cut short inside its header), and 011L, which the small display never
// looks at. Only 10 and 14 change; 012S.bmp is named, absent files are not.
void BatchCommandsTest::importChangesOnlyFacesFound() {
    guitest::GameDir game;
    test::TempDir in;
    ScriptedPrompts prompts;
    MainWindow dlg(game.Folder());
    const std::vector<uint8_t> ten = Filled(FaceSize::Small, 10), fourteen = Filled(FaceSize::Small, 14);
    WriteBitmapFile(in.Folder() + "010S.bmp", ten.data(), BuiltInPalette(), 64, 80);
    WriteBitmapFile(in.Folder() + "014S.bmp", fourteen.data(), BuiltInPalette(), 64, 80);
    test::WriteBytes(in.Path() / "012S.bmp", {'B', 'M', 1, 2, 3});
    const std::vector<uint8_t> large = Filled(FaceSize::Large, 11);
    WriteBitmapFile(in.Folder() + "011L.bmp", large.data(), BuiltInPalette(), 240, 240);

    RangeAnswer range(std::pair{10, 14});
    prompts.AnswerFolder(BrowserAnswer(in));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_IMPORT_BATCH));

    QCOMPARE(range.caption, QStringLiteral("批量导入范围设定"));
    QCOMPARE(prompts.folderPrompts, QStringList{LoadString(IDS_CHOOSE_IMPORT_DIR)});
    QCOMPARE(dlg.settings.recentImportPath, in.Folder());
    QCOMPARE(prompts.messages.size(), size_t(1));
    const QString text = prompts.messages[0].text;
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
    QVERIFY2(text.contains("012S.bmp"), qPrintable(text));
    QVERIFY2(!text.contains("011") && !text.contains("013") && !text.contains("010"), qPrintable(text));
    for (int slot = 10; slot <= 14; ++slot)
        QCOMPARE(dlg->Store().DirtyFlags(slot), slot == 10 || slot == 14 ? FACE_DIRTY_SMALL : uint8_t(0));

    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SAVE_FILES));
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

// From 10 to 3: export writes nothing, import reads nothing, and the list
// still drops its thumbnails after the import.
void BatchCommandsTest::reversedRangeTouchesNoFile() {
    guitest::GameDir game;
    test::TempDir folder;
    ScriptedPrompts prompts;
    MainWindow dlg(game.Folder());
    for (int slot : {3, 5, 10})
        WriteBitmapFile(folder.Folder() + BatchFileName(slot, FaceSize::Small), Filled(FaceSize::Small, slot).data(),
                        BuiltInPalette(), 64, 80);
    const std::vector<std::string> before = FilesIn(folder);

    RangeAnswer exportRange(std::pair{10, 3});
    prompts.AnswerFolder(BrowserAnswer(folder));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXPORT_RANGE));
    QCOMPARE(FilesIn(folder), before);

    dlg->FaceList()->viewport()->repaint();
    QVERIFY(dlg->FaceList()->ImageList()->Count() > 0);
    RangeAnswer importRange(std::pair{10, 3});
    prompts.AnswerFolder(BrowserAnswer(folder));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_IMPORT_BATCH));
    QVERIFY(importRange.seen);
    QCOMPARE(dlg->FaceList()->ImageList()->Count(), 0);
    QVERIFY(!dlg->Store().IsModified());
    QVERIFY(prompts.messages.empty());
}

// Cancelling the range dialog asks for no folder; cancelling the browser
// keeps the remembered folder.
void BatchCommandsTest::cancelKeepsRememberedFolder() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    MainWindow dlg(game.Folder());
    dlg.settings.recentImportPath = "/remembered/";

    RangeAnswer cancelled(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_IMPORT_BATCH));
    QVERIFY(cancelled.seen);
    QVERIFY(prompts.folderPrompts.isEmpty());

    RangeAnswer range(std::pair{0, 0});
    prompts.AnswerFolder(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_IMPORT_BATCH));
    QCOMPARE(prompts.folderStarts, QStringList{"/remembered/"});
    QCOMPARE(dlg.settings.recentImportPath, std::string("/remembered/"));
    QVERIFY(!dlg->Store().IsModified());
}

// The current face's image of the display size as its buffer holds it, not
// yet replaced, under its batch name; a file that cannot be written says so.
void BatchCommandsTest::exportCurrentWritesWhatTheViewShows() {
    guitest::GameDir game;
    test::TempDir out, scratch;
    ScriptedPrompts prompts;
    MainWindow dlg(game.Folder());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SHOW_LARGE));
    SelectFace(*dlg, 786);
    const std::vector<uint8_t> opened = Filled(FaceSize::Large, 4);
    WriteBitmapFile(scratch.Folder() + "large.bmp", opened.data(), BuiltInPalette(), 240, 240);
    prompts.AnswerOpenFile(FromPathString(scratch.Folder() + "large.bmp"));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_OPEN_LARGE));

    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXPORT_CURRENT));
    QCOMPARE(prompts.folderPrompts, QStringList{LoadString(IDS_CHOOSE_EXPORT_DIR)});
    QCOMPARE(FilesIn(out), std::vector<std::string>{"786L.bmp"});
    QCOMPARE(test::ReadBytes(out.Path() / "786L.bmp"), BitmapBytes(opened, FaceSize::Large));
    QVERIFY(prompts.messages.empty());
    QVERIFY(!dlg->Store().IsModified());

    SetWriteFaultHookForTesting([](const std::string&, int64_t, size_t) { return true; });
    prompts.AnswerFolder(BrowserAnswer(out));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXPORT_CURRENT));
    SetWriteFaultHookForTesting({});
    QCOMPARE(prompts.messages.size(), size_t(1));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Error);
    QVERIFY(prompts.messages[0].text.contains("786L.bmp"));
}

void BatchCommandsTest::emptyListCommandsDoNothing_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("export all") << ID_EXPORT_ALL;
    QTest::newRow("export range") << ID_EXPORT_RANGE;
    QTest::newRow("import") << ID_IMPORT_BATCH;
    QTest::newRow("export current") << ID_EXPORT_CURRENT;
    QTest::newRow("replace") << ID_REPLACE;
}

void BatchCommandsTest::emptyListCommandsDoNothing() {
    QFETCH(int, command);
    test::TempDir empty;
    ScriptedPrompts prompts;
    MainWindow dlg(empty.Folder());  // no game files: the check's message, then an empty list
    QCOMPARE(dlg->ItemCount(), 0);
    prompts.Clear();
    RangeAnswer range(std::pair{0, 0});
    QVERIFY(guitest::TriggerMenuCommand(*dlg, command));
    QCoreApplication::processEvents();
    QVERIFY(!range.seen);
    QVERIFY(prompts.folderPrompts.isEmpty());
    QVERIFY(prompts.messages.empty());
    QVERIFY(!dlg->Store().IsModified());
}

QTEST_MAIN(BatchCommandsTest)
#include "test_batch_commands.moc"
