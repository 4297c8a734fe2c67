// The remembered folders, the window's place and the language: where they
// live, reading at start and writing at the end of every session, and the
// folder chooser.
#include <QAction>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "toolkit/AppName.h"
#include "app/CommandLine.h"
#include "app/EditorApplication.h"
#include "app/PathText.h"
#include "facedata/Bitmap.h"
#include "picture/PictureFile.h"
#include "ui/FitDialog.h"
#include "app/MainWindow.h"
#include "app/FolderChooser.h"
#include "app/Language.h"
#include "app/ViewState.h"
#include "app/ViewZoomControl.h"
#include "ui/FaceListView.h"
#include "app/WindowPlace.h"
#include "GuiTestSupport.h"
#include "platform/OsFile.h"
#include "res/Strings.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;

namespace {
// Clears and syncs through a store opened just for this, so the values are gone before another
// store is opened to read them.
void ClearStore() {
    const auto store = OpenSettingsStore();
    store->clear();
    store->sync();
}

// Runs a whole session; `during` acts on the open main window and closes it.
AppSettings Session(const std::function<void(MainWindow&)>& during, const StartOptions& options = {}) {
    // The timer has to be set before RunEditorSession is entered, because that call returns only
    // once the session is over. At zero delay it fires when the session's event loop first turns.
    QTimer::singleShot(0, [during] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<MainWindow*>(w); dlg && dlg->isVisible()) return during(*dlg);
        QFAIL("no main window");
    });
    // Hands back the settings the session ended with, so a test can compare them with what the
    // store holds.
    return RunEditorSession(options);
}

// This program run again as a session that is killed: its arguments after
// kSessionToKill are the settings folder, the game folder to open, the
// folder to export into and a picture to fit.
constexpr const char* kSessionToKill = "--session-to-kill";
// The child prints this once its changes are made, and the parent waits to see it before killing.
// Both sides use the one constant, so the text cannot drift apart.
constexpr const char* kSessionReady = "changed everything";

// The child half of settingsOutliveAKilledSession. It queues the answers to the dialogs, sets a
// timer that changes one setting after another, then enters the session and stays there until the
// parent kills it.
int RunSessionToKill(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Six is the program's name, kSessionToKill and the four paths. With any other number the
    // child ends with code 2 before a session starts, and the parent fails for want of the ready
    // line.
    if (args.size() != 6) return 2;
    // The same folder the parent uses, so that the parent's ReadSettings finds what this process
    // wrote. It has to be set before the session reads its settings.
    guitest::UseSettingsFolder(args[2]);
    // Room enough for the 2x zoom asked for below; on a small screen a session falls back to 1x,
    // as viewIsKeptBetweenSessions shows.
    SetScreenAreaForTesting(QRect(0, 0, 4000, 3000));
    guitest::ScriptedPrompts prompts;
    // Answers are queued before the session runs, since nobody is there to work the choosers that
    // the export and the picture command bring up.
    prompts.AnswerFolder(args[4]);
    prompts.AnswerOpenFile(args[5]);
    // Works the fitting dialog as soon as it appears: picks Contain, which the parent later looks
    // for in fitChoices, and presses Return. The object must live as long as the session, so it is
    // a local of this function and not of the timer's lambda.
    guitest::WhenShown<FitDialog> contain([](FitDialog& dialog) {
        dialog.FitChoice()->setCurrentIndex(int(FitMode::Contain));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<MainWindow*>(w);
            if (!dlg || !dlg->isVisible()) continue;
            // Each command changes a setting the parent checks: zoom "2", size "tiny", mask
            // "false", language "en", export format "png". ShowMask is a switch that starts on, so
            // running it once turns it off.
            for (CommandId id : {CommandId::Zoom2, CommandId::ShowTiny, CommandId::ShowMask, CommandId::LanguageEnglish,
                                 CommandId::ExportAsPng})
                dlg->RunCommand(id);
            dlg->FaceList()->SelectAndShow(12);
            // Lets the events of the new selection be handled before the export acts on the
            // current face.
            QCoreApplication::processEvents();
            dlg->RunCommand(CommandId::ExportCurrent);
            dlg->RunCommand(CommandId::OpenLarge);
            // Changes close together are written a moment apart.
            QTest::qWait(1000);
            std::printf("%s\n", kSessionReady);
            // Output to a pipe is held in a buffer. Without the flush the line would not reach the
            // parent, which would go on waiting for it.
            std::fflush(stdout);
        }
    });
    // Never left behind should the test that runs it fail.
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    RunEditorSession(StartOptions{FolderArgument(args[3])});
    return 0;
}
}  // namespace

// Most tests here follow one pattern: write settings, run one or more whole sessions through
// Session, then compare the returned settings, the store, or what the window showed. They share
// one game folder, and the store is emptied between them.
class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<guitest::GameDir> m_game;

private slots:
    // Runs once, ahead of all tests. The settings are redirected first, so no store is opened on
    // the usual place; the game folder is then built once and borrowed by reference.
    void initTestCase() {
        guitest::UseTemporarySettings();
        m_game = std::make_unique<guitest::GameDir>();
    }
    // QtTest calls this before every test function and every data row, so none starts with values
    // left by the one before.
    void init() { ClearStore(); }

    // On Windows under the executable's name in the registry; elsewhere in
    // Morvex.conf whatever the executable is called.
    void storedInGroupConfig() {
        // The four values are, in order, the game folder, the export folder, the import folder and
        // the window's place as text. Fields left out keep their defaults.
        WriteSettings(AppSettings{"/games/a/", "/out/", "", ""});
        // The handle is kept in a variable so that the reference taken from it stays valid to the
        // end of the test.
        const auto opened = OpenSettingsStore();
        QSettings& store = *opened;
        QCOMPARE(tk::ApplicationName(), QStringLiteral("gui_test_settings"));
#ifdef _WIN32
        QCOMPARE(store.fileName(), QStringLiteral("\\HKEY_CURRENT_USER\\Software\\gui_test_settings"));
#else
        QCOMPARE(QFileInfo(store.fileName()).fileName(), QStringLiteral("Morvex.conf"));
#endif
        QCOMPARE(store.value("Config/GamePath").toString(), QStringLiteral("/games/a/"));
        QCOMPARE(store.value("Config/RecentExportPath").toString(), QStringLiteral("/out/"));
        // Written even when empty.
        QVERIFY(store.contains("Config/RecentImportPath"));
        // A missing key would read as an empty string too, so it is the contains() check above
        // that shows the key was written.
        QCOMPARE(store.value("Config/RecentImportPath").toString(), QString());
        const AppSettings back = ReadSettings();
        QCOMPARE(back.gamePath, std::filesystem::path("/games/a/"));
        QCOMPARE(back.recentExportPath, std::filesystem::path("/out/"));
        QCOMPARE(back.recentImportPath, std::filesystem::path());
    }

    // init() has just emptied the store, so no key exists. Reading must then give empty paths and
    // not fail.
    void missingValuesReadEmpty() {
        const AppSettings settings = ReadSettings();
        QVERIFY(settings.gamePath.empty() && settings.recentExportPath.empty() && settings.recentImportPath.empty());
    }

    // Covers a path with no separator at its end, one ending in two backslashes, and one with
    // Chinese characters and a separator. Each has to come back equal to what was written.
    void valuesAreUsedExactlyAsStored() {
        // No separator is added or taken away when reading.
        WriteSettings(AppSettings{"/games/no-separator", "C:\\\\", std::filesystem::path(u8"中文/"), ""});
        const AppSettings back = ReadSettings();
        QCOMPARE(back.gamePath, std::filesystem::path("/games/no-separator"));
        QCOMPARE(back.recentExportPath, std::filesystem::path("C:\\\\"));
        QCOMPARE(back.recentImportPath, std::filesystem::path(u8"中文/"));
    }

    // The chooser gives back the folder as it was answered, so "/chosen/dir" is expected without a
    // separator at its end. A cancelled chooser gives no value at all, which differs from an empty
    // path.
    void chooserAppendsTheSeparatorOnOkOnly() {
        guitest::ScriptedPrompts prompts;
        const std::filesystem::path start = "/start/here/";
        prompts.AnswerFolder(QStringLiteral("/chosen/dir"));
        QCOMPARE(ChooseFolder(FolderPurpose::Game, start), std::optional(std::filesystem::path("/chosen/dir")));
        // The start folder reaches the prompt unchanged, with its last separator still there.
        QCOMPARE(prompts.folderStarts, QStringList{"/start/here/"});
        // The game folder's prompt runs over more than one line and only its beginning is
        // compared; the export prompt further down is compared whole.
        QVERIFY(prompts.folderPrompts[0].contains('\n'));
        QVERIFY(prompts.folderPrompts[0].startsWith(QString::fromUtf8("请选择游戏所在目录")));
        // A root comes back as it is.
        prompts.AnswerFolder(QStringLiteral("/"));
        QCOMPARE(ChooseFolder(FolderPurpose::Export, start), std::optional(std::filesystem::path("/")));
        QCOMPARE(prompts.folderPrompts[1], QString::fromUtf8("请选择导出图片的存放目录"));
        prompts.AnswerFolder(std::nullopt);
        QVERIFY(!ChooseFolder(FolderPurpose::Import, start));
    }

    // The session reads the folders before the window opens and writes them
    // back however it closes, changed or not.
    void sessionReadsAtStartAndWritesAtEveryClose_data() {
        // The number picks the way the window is closed in the test below, which runs once for
        // each row.
        QTest::addColumn<int>("how");
        QTest::newRow("exit command") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("changes thrown away") << 2;
    }
    void sessionReadsAtStartAndWritesAtEveryClose() {
        QFETCH(int, how);
        const guitest::GameDir& game = *m_game;
        guitest::ScriptedPrompts prompts;
        WriteSettings(AppSettings{game.Folder(), "", "/import/", ""});
        // WriteSettings stores even an empty value, so the key is taken out by hand. Finding it
        // again at the end proves that the session wrote it, though nothing changed it.
        OpenSettingsStore()->remove("Config/RecentExportPath");
        // No list can hold -1 items, so this value would show that the callback never ran.
        int itemsSeen = -1;
        const AppSettings end = Session([&](MainWindow& dlg) {
            itemsSeen = dlg.ItemCount();
            // Both answers must be queued before the command that asks for them. Because the
            // message is answered No, "/new/game" need not exist, yet it still becomes the game
            // folder.
            prompts.AnswerFolder(QStringLiteral("/new/game"));
            prompts.AnswerMessage(tk::MessageResult::No);  // not read now
            dlg.RunCommand(CommandId::SetGameDir);
            if (how == 0) guitest::TriggerMenuCommand(dlg, CommandId::Exit);
            if (how == 1) dlg.close();
            if (how == 2) {
                // The drag has to be begun, moved and ended to count as a change to the document.
                // Closing then raises a question, and No lets the window close without keeping the
                // change.
                dlg.Document().BeginPointDrag();  // a change, thrown away below
                dlg.Document().DragPointTo(9, 9);
                dlg.Document().EndPointDrag();
                prompts.AnswerMessage(tk::MessageResult::No);
                dlg.close();
            }
        });
        QCOMPARE(itemsSeen, kSlotCount);  // the game folder came from the settings
        // The new folder is expected in all three rows, also where the document's changes were
        // thrown away: settings do not depend on the document being saved.
        QCOMPARE(end.gamePath, std::filesystem::path("/new/game"));
        const auto opened = OpenSettingsStore();
        QSettings& store = *opened;
        QCOMPARE(store.value("Config/GamePath").toString(), QStringOf(end.gamePath));
        QVERIFY(store.contains("Config/RecentExportPath"));
        QCOMPARE(store.value("Config/RecentImportPath").toString(), QStringLiteral("/import/"));
        // Confirms that no question came up beyond those the test had answers for.
        QCOMPARE(prompts.unexpectedQuestions, 0);
    }

    // The window's place is written beside the folders and taken up by the
    // next session, never smaller than the first size.
    void windowPlaceIsKeptBetweenSessions() {
        const guitest::GameDir& game = *m_game;
        guitest::ScriptedPrompts prompts;
        WriteSettings(AppSettings{game.Folder(), "", "", ""});
        QSize first;
        QRect chosen;
        Session([&](MainWindow& dlg) {
            first = dlg.size();
            // Larger than the first size by 60 by 40, so the rule about the smallest size cannot
            // alter the result.
            chosen = QRect(QPoint(40, 30), first + QSize(60, 40));
            dlg.setGeometry(chosen);
            QCoreApplication::processEvents();
            // The window system may adjust the geometry it is asked for. What the window really
            // got, read after the events are handled, is what the later comparisons use.
            chosen = dlg.normalGeometry();
            dlg.RunCommand(CommandId::Exit);
        });
        const auto opened = OpenSettingsStore();
        QSettings& store = *opened;
        QCOMPARE(store.value("Config/WindowGeometry").toString(), FormatWindowPlace({chosen, false}));
        QCOMPARE(store.value("Config/GamePath").toString(), QStringOf(game.Folder()));

        // Nothing is written between the two sessions, so this one can only know the place from
        // what the first left in the store.
        QRect restored;
        Session([&](MainWindow& dlg) {
            restored = dlg.normalGeometry();
            dlg.RunCommand(CommandId::Exit);
        });
        QCOMPARE(restored, chosen);

        // A saved size below the first one opens at the first size.
        WriteSettings(AppSettings{game.Folder(), "", "", "10,20,100,80"});
        QSize small;
        Session([&](MainWindow& dlg) {
            small = dlg.size();
            dlg.RunCommand(CommandId::Exit);
        });
        QCOMPARE(small, first);
    }

    void placeStaysOnAScreenThatShowsIt() {
        // Two screens side by side: the first covers x from 0 up to 1920, the second from 1920 up
        // to 3200 and is a little lower in height.
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        const QSize minimum(600, 450);
        struct Case {
            const char* what;
            QRect saved;
            QRect expected;
        };
        // A place that cannot be used is centred on the first screen: (1920 - 700) / 2 = 610 and
        // (1080 - 500) / 2 = 290. At x = 3100 the second screen still shows 100 pixels of the
        // window and it stays; at 3150 only 50 are left and it moves. A top edge at -200 moves it
        // too, although its lower 300 pixels would show. Sizes are raised to the minimum and cut
        // down to the screen.
        const Case cases[] = {
            {"on the first screen", QRect(100, 80, 800, 600), QRect(100, 80, 800, 600)},
            {"on the second screen", QRect(2000, 100, 700, 500), QRect(2000, 100, 700, 500)},
            {"smaller than the first size", QRect(100, 80, 300, 200), QRect(100, 80, 600, 450)},
            {"mostly off the right edge", QRect(3100, 100, 700, 500), QRect(3100, 100, 700, 500)},
            {"too little left to grab", QRect(3150, 100, 700, 500), QRect(610, 290, 700, 500)},
            {"on a screen that is gone", QRect(4000, 100, 700, 500), QRect(610, 290, 700, 500)},
            {"top edge above every screen", QRect(100, -200, 700, 500), QRect(610, 290, 700, 500)},
            {"larger than the first screen", QRect(-9000, 0, 2500, 1500), QRect(0, 0, 1920, 1080)},
        };
        for (const Case& c : cases) QCOMPARE(PlaceOnScreens(c.saved, minimum, screens), c.expected);
        // Texts that hold no place.
        for (const char* text : {"", "1,2,3", "a,b,c,d", "1,2,0,5", "1,2,3,4,min", "1,2,3,4,max,x"})
            QVERIFY2(!ParseWindowPlace(QString::fromLatin1(text)), text);
        // A negative position is valid, since a window may reach past the left edge. With "max"
        // the four numbers are kept as well, and formatting gives back the same text.
        const std::optional<WindowPlace> maximized = ParseWindowPlace(QStringLiteral("-5,7,800,600,max"));
        QVERIFY(maximized && maximized->maximized && maximized->rect == QRect(-5, 7, 800, 600));
        QCOMPARE(FormatWindowPlace(*maximized), QStringLiteral("-5,7,800,600,max"));
    }

    // A session starts in the language the setting names, or the system's
    // without one; the language chosen in the menu is kept for the next.
    void languageIsKeptBetweenSessions() {
        const guitest::GameDir& game = *m_game;
        guitest::ScriptedPrompts prompts;
        AppSettings start{game.Folder(), "", "", ""};
        start.language = "en";
        WriteSettings(start);
        // Starts as the opposite of what is expected, so the comparison cannot pass unless the
        // callback ran.
        Language during = Language::Chinese;
        QString fileMenu;
        Session([&](MainWindow& dlg) {
            during = LanguageInUse();
            fileMenu = dlg.menuBar()->actions().at(0)->text();
            // The language in use and the menu's text are taken before this, as the command
            // changes the language while the window is open.
            guitest::TriggerMenuCommand(dlg, CommandId::LanguageChinese);
            dlg.RunCommand(CommandId::Exit);
        });
        QCOMPARE(during, Language::English);
        QCOMPARE(fileMenu, QStringLiteral("&File"));
        QCOMPARE(OpenSettingsStore()->value("Config/Language").toString(), QStringLiteral("zh_CN"));
        Session([&](MainWindow& dlg) {
            during = LanguageInUse();
            dlg.RunCommand(CommandId::Exit);
        });
        QCOMPARE(during, Language::Chinese);

        OpenSettingsStore()->remove("Config/Language");
        Session([&](MainWindow& dlg) {
            during = LanguageInUse();
            dlg.RunCommand(CommandId::Exit);
        });
        QCOMPARE(during, SystemLanguage());
        // A session that merely followed the system's language must not store it, or later
        // sessions would be tied to it even after the system's language changed.
        QVERIFY(!OpenSettingsStore()->contains("Config/Language"));
        // The language belongs to the whole process. It is put back so that later tests do not run
        // in whatever language the system has.
        UseLanguage(Language::Chinese);
    }

    // The zoom, the list's thumbnail size, the mask switch and the current
    // face are kept in plain words for the next session; the face only for
    // the same game folder.
    void viewIsKeptBetweenSessions() {
        const guitest::GameDir& game = *m_game;
        guitest::ScriptedPrompts prompts;
        // Large enough that the 2x zoom is not cut back to 1x.
        SetScreenAreaForTesting(QRect(0, 0, 4000, 3000));
        WriteSettings(AppSettings{game.Folder(), "", "", ""});
        Session([&](MainWindow& dlg) {
            // With no face stored yet, the session opens at the first slot.
            QCOMPARE(dlg.Document().CurrentSlot(), 0);
            guitest::TriggerMenuCommand(dlg, CommandId::Zoom2);
            guitest::TriggerMenuCommand(dlg, CommandId::ShowTiny);
            guitest::TriggerMenuCommand(dlg, CommandId::ShowMask);
            dlg.FaceList()->SelectAndShow(12);
            QCoreApplication::processEvents();
            dlg.RunCommand(CommandId::Exit);
        });
        {
            // This store is held in a block of its own, so it is closed before the next session
            // opens one.
            const auto store = OpenSettingsStore();
            QCOMPARE(store->value("Config/Zoom").toString(), QStringLiteral("2"));
            QCOMPARE(store->value("Config/ThumbnailSize").toString(), QStringLiteral("tiny"));
            QCOMPARE(store->value("Config/ShowMask").toString(), QStringLiteral("false"));
            QCOMPARE(store->value("Config/CurrentFace").toString(), QStringLiteral("12"));
        }
        // The starting values all differ from what the first check expects (2, Tiny, mask off,
        // 12), so a session whose callback never ran is caught.
        struct Shown {
            int zoom = 0;
            FaceSize mode = FaceSize::Large;
            bool mask = true;
            int face = -1;
        };
        // Writes no settings itself. Each call therefore starts from what the earlier sessions and
        // direct changes to the store have left, and reports the view before closing.
        auto shownBySession = [&] {
            Shown shown;
            Session([&](MainWindow& dlg) {
                shown = {dlg.ZoomControl()->Mode(), dlg.DisplayMode(), dlg.ZoomControl()->IsMaskShown(),
                         dlg.Document().CurrentSlot()};
                dlg.RunCommand(CommandId::Exit);
            });
            return shown;
        };
        Shown shown = shownBySession();
        QCOMPARE(shown.zoom, 2);
        QCOMPARE(shown.mode, FaceSize::Tiny);
        QVERIFY(!shown.mask);
        QCOMPARE(shown.face, 12);

        // Another game: the view as it was, the first face.
        guitest::GameDir other;
        // Only the game folder is changed; the stored face number stays. The session must see that
        // the face belongs to another folder and open at slot 0, while the zoom is still taken
        // over.
        OpenSettingsStore()->setValue("Config/GamePath", QStringOf(other.Folder()));
        shown = shownBySession();
        QCOMPARE(shown.zoom, 2);
        QCOMPARE(shown.face, 0);

        // A screen too small for 2x: the session starts at 1x.
        SetScreenAreaForTesting(QRect(0, 0, 640, 480));
        shown = shownBySession();
        QCOMPARE(shown.zoom, 1);
        // The screen area holds for the whole process, so the small one must not stay in force for
        // later tests.
        SetScreenAreaForTesting(QRect(0, 0, 4000, 3000));
    }

    // Words that name no value are passed over: the first start's view.
    void viewSettingsReadOnlyTheirOwnWords() {
        // Each value is turned into its word and read back, so the writing and the reading side
        // cannot drift apart.
        for (int zoom : {1, 2, 3, ui::kZoomFit}) QCOMPARE(ZoomFromSetting(ZoomSettingValue(zoom)), std::optional(zoom));
        for (FaceSize size : kAllFaceSizes) QCOMPARE(SizeFromSetting(SizeSettingValue(size)), std::optional(size));
        // Reading is strict: a leading space, a trailing "x", capitals and numbers out of range
        // are refused, not mended.
        for (const char* word : {"", "0", "4", "2x", " 2", "FIT", "-1"}) QVERIFY2(!ZoomFromSetting(word), word);
        for (const char* word : {"", "Large", "medium", "1"}) QVERIFY2(!SizeFromSetting(word), word);

        const guitest::GameDir& game = *m_game;
        guitest::ScriptedPrompts prompts;
        WriteSettings(AppSettings{game.Folder(), "", "", ""});
        // Written straight into the store, since these are words a session would not write itself.
        for (const auto& [name, value] : {std::pair{"Zoom", "9"}, {"ThumbnailSize", "huge"}, {"ShowMask", "maybe"},
                                          {"CurrentFace", "9999"}, {"CurrentFaceGamePath", ""}})
            OpenSettingsStore()->setValue(QStringLiteral("Config/") + name, QString::fromLatin1(value));
        Session([&](MainWindow& dlg) {
            // The view of a first start: 1x zoom, small thumbnails, the mask shown and the first
            // slot. One bad word must not stop the session from opening.
            QCOMPARE(dlg.ZoomControl()->Mode(), 1);
            QCOMPARE(dlg.DisplayMode(), FaceSize::Small);
            QVERIFY(dlg.ZoomControl()->IsMaskShown());
            QCOMPARE(dlg.Document().CurrentSlot(), 0);
            dlg.RunCommand(CommandId::Exit);
        });
    }

    // Every setting is written when it changes: a session killed, with no
    // clean exit, leaves the game folder it was given, the export folder,
    // the fitting dialog's choices, the language and the view.
    void settingsOutliveAKilledSession() {
        // Two folders are needed: finding the second one in the settings proves that the child
        // wrote it, as the parent stored the first.
        guitest::GameDir remembered, given;
        test::TempDir files;
        WriteSettings(AppSettings{remembered.Folder(), "", "", ""});
        // One byte for each pixel, 300 * 200 = 60000 in all, each the palette index 7. The size
        // must agree with the width and height given to the PNG writer.
        const std::vector<uint8_t> pixels(size_t(300) * 200, 7);
        const std::filesystem::path picture = files.Folder() / "photo.png";
        QVERIFY(picture::WriteIndexedPng(picture, pixels.data(), BuiltInPalette(), 300, 200));
        const QString exportFolder = QString::fromStdString((files.Path() / "out").string());
        QVERIFY(QDir().mkpath(exportFolder));

        QProcess session;
        // The child's error output goes on to the test's own, while its standard output stays
        // readable here for the ready line.
        session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same program; the first argument sends main() to RunSessionToKill. The order
        // must match the places from which that function reads its arguments.
        session.start(QCoreApplication::applicationFilePath(),
                      {kSessionToKill, guitest::TemporarySettingsFolder(), QString::fromStdString(given.Path().string()),
                       exportFolder, QStringOf(picture)});
        QVERIFY(session.waitForStarted());
        // The text is gathered because the ready line may arrive in pieces. Waiting ends when it
        // is complete, when the child ends, or after 60 seconds without output.
        QByteArray said;
        while (!said.contains(kSessionReady) && session.waitForReadyRead(60000)) said += session.readAllStandardOutput();
        QVERIFY2(said.contains(kSessionReady), said.constData());
        // A killed process runs no destructors and no closing code, so whatever is found below was
        // written while the session was still open.
        session.kill();
        QVERIFY(session.waitForFinished());
        // Shows that the child was really cut off and had not ended by itself, which would have
        // let it write its settings on the way out.
        QCOMPARE(session.exitStatus(), QProcess::CrashExit);

        const AppSettings kept = ReadSettings();
        // The child passed its argument through FolderArgument, so the expected path is made the
        // same way.
        QCOMPARE(kept.gamePath, FolderArgument(QString::fromStdString(given.Path().string())));
        QCOMPARE(kept.recentExportPath, PathOf(exportFolder));
        QCOMPARE(kept.zoom, std::string("2"));
        QCOMPARE(kept.thumbnailSize, std::string("tiny"));
        QCOMPARE(kept.showMask, std::string("false"));
        QCOMPARE(kept.currentFace, std::string("12"));
        QCOMPARE(kept.language, std::string("en"));
        QCOMPARE(kept.exportFormat, std::string("png"));
        QCOMPARE(kept.fitChoices.fit, FitMode::Contain);
    }

    // `Morvex DIR` opens DIR whatever the settings remember, and keeps it as
    // the game folder; --help says so; more than one folder is refused.
    void folderOnTheCommandLineIsOpened() {
        guitest::ScriptedPrompts prompts;
        // The settings remember one folder and the command line names the other, so the two
        // sources cannot be confused.
        guitest::GameDir remembered, given;
        WriteSettings(AppSettings{remembered.Folder(), "", "", ""});
        QString error;
        const std::optional<StartOptions> options =
            ParseCommandLine({QStringLiteral("Morvex"), QString::fromStdString(given.Path().string())}, &error);
        QVERIFY2(options && options->gameDir, qPrintable(error));
        QCOMPARE(*options->gameDir, FolderArgument(QString::fromStdString(given.Path().string())));
        std::filesystem::path opened;
        const AppSettings end = Session(
            [&](MainWindow& dlg) {
                opened = dlg.Document().GameDir();
                dlg.RunCommand(CommandId::Exit);
            },
            *options);
        QCOMPARE(opened, *options->gameDir);
        // The game folder may be spelled differently here, so this asks whether both paths mean
        // the same folder and does not compare their text.
        QVERIFY(IsSameFolder(opened, given.Folder()));
        QCOMPARE(ReadSettings().gamePath, *options->gameDir);
        // Opening a folder from the command line must not ask or report anything.
        QCOMPARE(prompts.messages.size(), size_t(0));

        // Relative to the working folder.
        const QString before = QDir::currentPath();
        // From the parent folder the last part of the path alone is enough to find the game
        // folder; FolderArgument has to make it into the full path.
        QVERIFY(QDir::setCurrent(QString::fromStdString(given.Path().parent_path().string())));
        const std::filesystem::path relative = FolderArgument(QString::fromStdString(given.Path().filename().string()));
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and would leave later tests in the wrong folder. The result is already a full path by
        // then.
        QDir::setCurrent(before);
        QCOMPARE(relative, *options->gameDir);
#ifdef _WIN32
        // "C:\Games\Game\" comes in as C:\Games\Game" .
        QCOMPARE(FolderArgument(QStringLiteral("C:\\Games\\Game\"")), std::filesystem::path("C:\\Games\\Game"));
#endif
        // No argument is not an error: options are returned, but without a folder, so the
        // remembered one is used.
        QVERIFY(ParseCommandLine({QStringLiteral("Morvex")})->gameDir == std::nullopt);
        // The refusal has to name both folders, "a b", so that a path with an unquoted space can
        // be recognised in the message.
        QVERIFY(!ParseCommandLine({QStringLiteral("Morvex"), QStringLiteral("a"), QStringLiteral("b")}, &error));
        QVERIFY2(error.contains(QStringLiteral("a b")), qPrintable(error));
        QVERIFY(!ParseCommandLine({QStringLiteral("Morvex"), QStringLiteral("--frobnicate")}, &error));
        QVERIFY2(error.contains(QStringLiteral("frobnicate")), qPrintable(error));

        QCommandLineParser parser;
        // The text is taken from a parser described the same way, as asking for --help itself
        // would print it and end the program.
        DescribeCommandLine(parser);
        const QString help = parser.helpText();
        QVERIFY2(help.contains(QStringLiteral("[DIR]")) && help.contains(QStringLiteral("G_FaceL.S9")) &&
                     help.contains(QStringLiteral("--version")),
                 qPrintable(help));
    }

    void cancellingTheChooserChangesNothing() {
        const guitest::GameDir& game = *m_game;
        guitest::ScriptedPrompts prompts;
        WriteSettings(AppSettings{game.Folder(), "", "", ""});
        // The cancelled command must leave the folder alone both in the settings the session
        // returns and in those it stores, so both are compared below.
        const AppSettings end = Session([&](MainWindow& dlg) {
            prompts.AnswerFolder(std::nullopt);
            guitest::TriggerMenuCommand(dlg, CommandId::SetGameDir);
            dlg.RunCommand(CommandId::Exit);
        });
        QCOMPARE(end.gamePath, game.Folder());
        QCOMPARE(ReadSettings().gamePath, game.Folder());
    }
};

int main(int argc, char** argv) {
    // Has to come before the QApplication: the child makes its own, and a process may hold only
    // one at a time. It also keeps QtTest from seeing an argument it does not know.
    if (argc > 1 && std::strcmp(argv[1], kSessionToKill) == 0) return RunSessionToKill(argc, argv);
    QApplication app(argc, argv);
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_settings.moc"
