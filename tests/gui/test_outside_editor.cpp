// Editing a face in an image editor outside Morvex: the working files, the
// program started with each file's path as its one argument, every save
// taken back (in place, by rename, half written first) as one step, the
// question when the face changed in Morvex meanwhile, the list's mark, and
// the palette files for those programs. A small program built with the
// tests stands in for the editor (stand-in/stand_in_editor.cpp); the test
// itself saves as an editor would, too.
#include <QDesktopServices>
#include <QImage>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <cstdlib>
#include <fstream>

#include "app/MainWindow.h"
#include "app/OutsideEdits.h"
#include "app/PathText.h"
#include "facedata/Bitmap.h"
#include "facedata/PaletteFile.h"
#include "picture/PictureFile.h"
#include "picture/PictureImport.h"
#include "res/Strings.h"
#include "ui/FaceListModel.h"
#include "ui/FaceListView.h"
#include "GuiTestSupport.h"

using namespace morvex;
using namespace morvex::app;
using morvex::guitest::GameWindow;
using morvex::tk::MessageResult;
namespace fs = std::filesystem;

namespace {

// The stand-in's start can take a while on a busy machine (and under Wine).
constexpr int kWaitMs = 20000;

// The user data folder (and so the working folder) in a folder of the
// test's own, with a space and a Chinese name in its path.
class UserData {
public:
    UserData() {
        m_path = m_dir.Path() / fs::path(u8"用户 数据");
        fs::create_directories(m_path);
#ifdef _WIN32
        // Set wide, as the file layer reads it.
        if (const wchar_t* old = _wgetenv(L"APPDATA")) m_old = old;
        _wputenv_s(L"APPDATA", m_path.c_str());
#else
        if (const char* old = std::getenv("XDG_DATA_HOME")) m_old = old;
        setenv("XDG_DATA_HOME", m_path.c_str(), 1);
#endif
    }
    ~UserData() {
#ifdef _WIN32
        _wputenv_s(L"APPDATA", m_old.c_str());
#else
        setenv("XDG_DATA_HOME", m_old.c_str(), 1);
#endif
    }

private:
    test::TempDir m_dir;
    fs::path m_path;
    fs::path::string_type m_old;
};

std::vector<uint8_t> Current(MainWindow& dlg, FaceSize size) {
    const uint8_t* image = dlg.Document().CurrentImage(size);
    return std::vector<uint8_t>(image, image + FacePixelBytes(size));
}

std::vector<uint8_t> Stored(MainWindow& dlg, FaceSize size) { return dlg.Document().StoredImage(0, size); }

// The image with a box of another index in its top left corner.
std::vector<uint8_t> Boxed(std::vector<uint8_t> image, FaceSize size, uint8_t index) {
    for (int y = 0; y < FaceHeight(size) / 2; ++y)
        for (int x = 0; x < FaceWidth(size) / 2; ++x) image[size_t(y * FaceWidth(size) + x)] = index;
    return image;
}

void WritePng(const fs::path& path, const std::vector<uint8_t>& image, FaceSize size) {
    if (!picture::WriteIndexedPng(path, image.data(), BuiltInPalette(), FaceWidth(size), FaceHeight(size)))
        qFatal("cannot write %s", PathText(path).c_str());
}

// The file read back as Morvex reads a face's picture.
std::vector<uint8_t> ReadBack(const fs::path& path, FaceSize size) {
    return picture::ReadFacePictureFile(path, size, DitherMode::Nearest).image;
}

// Saves as an editor that writes a new file and renames it over the old one.
void SaveByRename(const fs::path& path, const std::vector<uint8_t>& image, FaceSize size) {
    fs::path temporary = path;
    temporary += ".new";
    WritePng(temporary, image, size);
    QVERIFY(ReplaceFile(temporary, path));
}

QStringList LoggedArguments(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    QStringList lines;
    for (std::string line; std::getline(in, line);) lines << QString::fromUtf8(line.c_str());
    return lines;
}

QString ListText(MainWindow& dlg, int slot) {
    const QAbstractItemModel* model = dlg.FaceList()->Model();
    return model->data(model->index(slot, 0), Qt::DisplayRole).toString();
}

// The stand-in's instructions for its next start.
void StandInSaves(const char* how, const fs::path& source) {
    qputenv("MORVEX_STAND_IN_ACTION", QByteArray(how) + ':' + QStringOf(source).toUtf8());
}

QString StandIn() { return QDir::toNativeSeparators(QString::fromUtf8(MORVEX_STAND_IN_EDITOR)); }

// Records the URLs the desktop services are asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class OutsideEditorTest : public guitest::WindowTest {
    Q_OBJECT
private slots:
    void editsTheWholeFaceAndMarksIt();
    void takesEachSaveInPlaceAndByRename_data();
    void takesEachSaveInPlaceAndByRename();
    void neverTakesAHalfWrittenFile();
    void asksWhenTheFaceChangedInMorvexMeanwhile();
    void closingStopsAndAnEarlierEditIsNotLost();
    void withoutAProgramTheSystemOpensIt();
    void exportsThePaletteByItsExtension();

private:
    void SetUpWindow(GameWindow& dlg) {
        dlg.settings.externalEditor = PathOf(StandIn());
        qputenv("MORVEX_STAND_IN_LOG", QStringOf(m_scratch.Path() / "log.txt").toUtf8());
        qunsetenv("MORVEX_STAND_IN_ACTION");
    }
    UserData m_data;
    test::TempDir m_scratch;
};

// All three images go out as indexed PNGs with the game's palette, each
// opened with its path as the program's one argument; the face is marked.
void OutsideEditorTest::editsTheWholeFaceAndMarksIt() {
    GameWindow dlg(m_game->Folder());
    SetUpWindow(dlg);
    OutsideEdits& outside = *dlg->Outside();
    QVERIFY(!ListText(*dlg, 0).contains(QString::fromUtf8(ui::FaceListModel::kOutsideMark)));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::EditOutside));
    QStringList files;
    for (FaceSize size : kAllFaceSizes) {
        const fs::path file = outside.WorkingFile(0, size);
        QCOMPARE(ReadBack(file, size), Current(*dlg, size));
        files << QStringOf(file);
    }
    QVERIFY(QStringOf(outside.WorkingFolder()).contains(QString::fromUtf8(u8"用户 数据")));
    QTRY_COMPARE_WITH_TIMEOUT(LoggedArguments(m_scratch.Path() / "log.txt"), files, kWaitMs);
    QCOMPARE(outside.Faces(), std::vector<int>{0});
    QCOMPARE(ListText(*dlg, 0), QStringLiteral("[000]") + QString::fromUtf8(ui::FaceListModel::kOutsideMark));
    // Nothing came back: nothing changed.
    QCOMPARE(dlg->Document().HistoryCount(), 0);
    QVERIFY(!dlg->Document().HasPendingWork());
}

void OutsideEditorTest::takesEachSaveInPlaceAndByRename_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("in place") << QStringLiteral("inplace");
    QTest::newRow("by rename") << QStringLiteral("rename");
}

// Each save becomes one step on the face: its stored image (pending, "*")
// and what its view shows; undo takes it back. The file is watched again
// after a rename, and a picture of other colours is mapped, its pixels of
// game colours kept.
void OutsideEditorTest::takesEachSaveInPlaceAndByRename() {
    QFETCH(QString, how);
    GameWindow dlg(m_game->Folder());
    SetUpWindow(dlg);
    const FaceSize size = FaceSize::Large;
    const std::vector<uint8_t> original = Current(*dlg, size), first = Boxed(original, size, 37);
    const fs::path source = m_scratch.Path() / "first.png";
    WritePng(source, first, size);
    StandInSaves(how.toLatin1().constData(), source);
    dlg->RunCommand(CommandId::EditOutsideLarge);
    QTRY_COMPARE_WITH_TIMEOUT(Stored(*dlg, size), first, kWaitMs);
    QCOMPARE(Current(*dlg, size), first);
    QCOMPARE(dlg->Document().HistoryCount(), 1);
    QCOMPARE(dlg->Document().UndoText(), QString::fromUtf8("外部编辑"));
    QVERIFY(ListText(*dlg, 0).contains(QLatin1Char('*')));

    // A second save, of a picture in 32-bit colour: a box of a colour the
    // palette lacks; every other pixel is a game colour and keeps its entry.
    const fs::path file = dlg->Outside()->WorkingFile(0, size);
    QImage picture(FaceWidth(size), FaceHeight(size), QImage::Format_RGB32);
    ImageToRgb32(first.data(), BuiltInPalette(), FaceWidth(size), FaceHeight(size),
                 reinterpret_cast<uint32_t*>(picture.bits()));
    for (int y = 200; y < 220; ++y)
        for (int x = 200; x < 220; ++x) picture.setPixel(x, y, qRgb(13, 201, 77));
    const QString saved = QStringOf(fs::path(file) += ".saving.png");
    QVERIFY(picture.save(saved, "PNG"));
    if (how == QStringLiteral("rename")) {
        QVERIFY(ReplaceFile(PathOf(saved), file));
    } else {
        const std::vector<uint8_t> bytes = test::ReadBytes(PathOf(saved));
        test::WriteBytes(file, bytes);
        QFile::remove(saved);
    }
    QTRY_COMPARE_WITH_TIMEOUT(dlg->Document().HistoryCount(), 2, kWaitMs);
    const std::vector<uint8_t> second = Stored(*dlg, size);
    for (int i = 0; i < FacePixelBytes(size); ++i) {
        const int x = i % FaceWidth(size), y = i / FaceWidth(size);
        if (x < 200 || x >= 220 || y < 200 || y >= 220) QCOMPARE(int(second[size_t(i)]), int(first[size_t(i)]));
    }
    QVERIFY(second != first);

    dlg->RunCommand(CommandId::Undo);
    dlg->RunCommand(CommandId::Undo);
    QCOMPARE(Stored(*dlg, size), original);
    QCOMPARE(Current(*dlg, size), original);
    QVERIFY(!dlg->Document().HasPendingWork());
}

// A file that cannot be read yet is tried again until it can, and only the
// whole file is taken: one step, no message.
void OutsideEditorTest::neverTakesAHalfWrittenFile() {
    GameWindow dlg(m_game->Folder());
    SetUpWindow(dlg);
    const FaceSize size = FaceSize::Small;
    const std::vector<uint8_t> original = Current(*dlg, size), changed = Boxed(original, size, 99);
    const fs::path source = m_scratch.Path() / "whole.png";
    WritePng(source, changed, size);
    const auto whole = int64_t(fs::file_size(source));
    StandInSaves("half", source);
    dlg->RunCommand(CommandId::EditOutsideSmall);
    const fs::path file = dlg->Outside()->WorkingFile(0, size);
    std::error_code error;
    QTRY_VERIFY_WITH_TIMEOUT(int64_t(fs::file_size(file, error)) == whole / 2, kWaitMs);
    QTest::qWait(OutsideEdits::kSettleMs + 3 * OutsideEdits::kRetryMs);
    QCOMPARE(Stored(*dlg, size), original);
    QCOMPARE(dlg->Document().HistoryCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Stored(*dlg, size), changed, kWaitMs);
    QCOMPARE(dlg->Document().HistoryCount(), 1);
    QVERIFY(m_prompts->messages.empty());
}

// A face changed in Morvex since it went out is not overwritten unasked:
// No keeps Morvex's version (and the next save asks again), Yes takes the
// outside one, also into the view; undo shows Morvex's edit again.
void OutsideEditorTest::asksWhenTheFaceChangedInMorvexMeanwhile() {
    GameWindow dlg(m_game->Folder());
    SetUpWindow(dlg);
    const FaceSize size = FaceSize::Large;
    const std::vector<uint8_t> original = Current(*dlg, size);
    dlg->RunCommand(CommandId::EditOutsideLarge);
    const fs::path file = dlg->Outside()->WorkingFile(0, size);
    dlg->RunCommand(CommandId::FlipLargeH);
    const std::vector<uint8_t> flipped = Current(*dlg, size);

    m_prompts->AnswerMessage(MessageResult::No);
    WritePng(file, Boxed(original, size, 5), size);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->messages.size(), size_t(1), kWaitMs);
    QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNo);
    QTest::qWait(OutsideEdits::kSettleMs + 2 * OutsideEdits::kRetryMs);
    QCOMPARE(Current(*dlg, size), flipped);
    QCOMPARE(Stored(*dlg, size), original);

    const std::vector<uint8_t> theirs = Boxed(original, size, 6);
    m_prompts->AnswerMessage(MessageResult::Yes);
    SaveByRename(file, theirs, size);
    QTRY_COMPARE_WITH_TIMEOUT(Stored(*dlg, size), theirs, kWaitMs);
    QCOMPARE(m_prompts->messages.size(), size_t(2));
    QCOMPARE(Current(*dlg, size), theirs);
    dlg->RunCommand(CommandId::Undo);
    QCOMPARE(Stored(*dlg, size), original);
    QCOMPARE(Current(*dlg, size), flipped);
}

// Closing the window stops the watching and leaves the working files. A
// file that holds what the outside program saved since is not written over
// unasked by the next edit: No takes it into the face first.
void OutsideEditorTest::closingStopsAndAnEarlierEditIsNotLost() {
    const FaceSize size = FaceSize::Tiny;
    fs::path file;
    std::vector<uint8_t> original;
    {
        GameWindow dlg(m_game->Folder());
        SetUpWindow(dlg);
        original = Current(*dlg, size);
        dlg->RunCommand(CommandId::EditOutsideTiny);
        file = dlg->Outside()->WorkingFile(0, size);
        QVERIFY(dlg->close());
        QVERIFY(dlg->Outside()->Faces().empty());
        QVERIFY(fs::exists(file));
    }
    const std::vector<uint8_t> later = Boxed(original, size, 77);
    WritePng(file, later, size);
    GameWindow dlg(m_game->Folder());
    SetUpWindow(dlg);
    m_prompts->AnswerMessage(MessageResult::No);
    dlg->RunCommand(CommandId::EditOutsideTiny);
    QCOMPARE(m_prompts->messages.size(), size_t(1));
    QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNoCancel);
    QCOMPARE(Stored(*dlg, size), later);
    QCOMPARE(ReadBack(file, size), later);
    QCOMPARE(dlg->Document().UndoText(), QString::fromUtf8("外部编辑"));
}

// Without a program chosen, the system's program for PNG files opens each file.
void OutsideEditorTest::withoutAProgramTheSystemOpensIt() {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    GameWindow dlg(m_game->Folder());
    dlg.settings.externalEditor.clear();
    dlg->RunCommand(CommandId::EditOutsideSmall);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.opened,
             QList<QUrl>{QUrl::fromLocalFile(QStringOf(dlg->Outside()->WorkingFile(0, FaceSize::Small)))});
}

// 文件 › 导出调色板 writes the format the name's extension says; any other
// extension is refused by name and nothing is written.
void OutsideEditorTest::exportsThePaletteByItsExtension() {
    GameWindow dlg(m_game->Folder());
    const struct {
        const char* name;
        PaletteFileFormat format;
    } formats[] = {{"game.gpl", PaletteFileFormat::Gimp}, {"game.ACT", PaletteFileFormat::Photoshop},
                   {"game.pal", PaletteFileFormat::Jasc}};
    for (const auto& f : formats) {
        m_prompts->AnswerSaveFile(QStringOf(m_scratch.Path() / f.name));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportPalette));
        QCOMPARE(test::ReadBytes(m_scratch.Path() / f.name), PaletteFileBytes(BuiltInPalette(), f.format));
    }
    QVERIFY(m_prompts->messages.empty());
    m_prompts->AnswerSaveFile(QStringOf(m_scratch.Path() / "game.png"));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportPalette));
    QCOMPARE(m_prompts->messages.size(), size_t(1));
    QVERIFY(m_prompts->messages[0].text.contains(QStringLiteral("game.png")));
    QVERIFY(!fs::exists(m_scratch.Path() / "game.png"));
    // Not among the game's files either.
    m_prompts->AnswerSaveFile(QStringOf(m_game->Path() / "game.gpl"));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ExportPalette));
    QCOMPARE(m_prompts->messages.size(), size_t(2));
    QVERIFY(!fs::exists(m_game->Path() / "game.gpl"));
}

QTEST_MAIN(OutsideEditorTest)
#include "test_outside_editor.moc"
