// The main window: menus, its layout as it grows, keys that must not close it,
// the reopen sequence, closing with unsaved changes, and saves that fail.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QSet>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "platform/Paths.h"
#include "app/PathText.h"
#include "app/AboutDialog.h"
#include "app/Command.h"
#include "app/MainWindow.h"
#include "app/FileCommands.h"
#include "app/StatusReport.h"
#include "app/ViewZoomControl.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "GuiTestSupport.h"
#include "platform/OsFile.h"
#include "toolkit/DialogUnits.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;
using tk::MessageResult;

namespace {
// Both the reopen and the closing tests compare the recorded message with this string as a whole,
// so the two paths must ask in the same words, down to the punctuation.
const QString kQuestion = QString::fromUtf8("头像文件数据已经被修改过，要先保存修改吗？");

// Reads the file afresh on each call, so the result is what has been written and not what the
// document holds in memory. An entry takes two bytes, x and then y: entry 5 is bytes 10 and 11.
// The entry must lie inside the file, as the index is not checked.
FacePoint PointOnDisk(const guitest::GameDir& game, int entry) {
    const auto bytes = test::ReadBytes(test::GameFile(game.Path(), FaceFileId::BasePoints));
    return FacePoint{bytes[size_t(2 * entry)], bytes[size_t(2 * entry + 1)]};
}

// Moves slot's face point by one and flags it, as a drag does.
void ChangeFacePoint(MainWindow& dlg, int slot) {
    // The drag below works on the document's current point, so the slot has to be selected first.
    dlg.FaceList()->SelectAndShow(slot);
    FaceDocument& document = dlg.Document();
    const FacePoint point = document.CurrentFacePoint();
    document.BeginPointDrag();
    // Steps x down by one, or up to 1 when it is already 0, so the value never leaves its range at
    // the low end: 5 becomes 4 and 0 becomes 1. x is certain to change and y stays, which is why
    // the tests need to compare only x.
    document.DragPointTo(point.x == 0 ? 1 : point.x - 1, point.y);
    document.EndPointDrag();
    // By default a failed QVERIFY returns from the function it stands in, here this helper. The
    // calling test is marked as failed but carries on with its next line.
    QVERIFY(dlg.Document().Store().IsModified());
}

// The menu command of a whole zoom factor (1 to 3).
CommandId ZoomCommand(int factor) {
    static constexpr CommandId kZoom[] = {CommandId::Zoom1, CommandId::Zoom2, CommandId::Zoom3};
    // Factor 1 picks element 0 and factor 3 element 2. There is no range check, so a caller must
    // not pass the fit mode or any other number.
    return kZoom[factor - 1];
}

// The window's client area: its central widget, between the menu bar and the status line.
QSize ClientSize(const MainWindow& window) { return window.centralWidget()->size(); }
// The window's size less its client area is what the menu bar and status line take up, and that is
// added to the client size asked for. With a window of 800 x 600 and a client area of 800 x 550,
// asking for 900 x 700 gives 900 x 750. It holds as long as the menu bar and status line keep
// their height.
QSize SizeForClient(const MainWindow& window, const QSize& client) {
    return client + (window.size() - ClientSize(window));
}

// Makes every write to the game's point file fail while alive.
struct FailingPointFile {
    // The hook is called with the file being written and two numbers it ignores, and returns true
    // to make that write fail. It matches the point file by its name anywhere in the path, so
    // writes to the other files still go through.
    FailingPointFile() {
        SetWriteFaultHookForTesting([](const std::filesystem::path& file, int64_t, size_t) {
            const std::string path = PathText(file);
            return path.find(FaceFileName(FaceFileId::BasePoints)) != std::string::npos;
        });
    }
    // Takes the hook away again at the end of the scope, also when a failed check returns from the
    // middle of the test, so later tests can write. Only one hook is held at a time, so two of
    // these objects must not overlap.
    ~FailingPointFile() { SetWriteFaultHookForTesting({}); }
};
}  // namespace

// Tests of the main window, driven through its menus and commands as a user would. Qt Test runs
// each private slot as one test, and a slot ending in _data supplies the rows for the test of the
// same name. Each test builds its own GameWindow, mostly on the folder of the inherited m_game,
// and reads the outcome from the widgets, the document and the files on disk. The inherited
// m_prompts records every message the window shows and gives the prepared answers, so an answer
// has to be set before the command that asks.
class TestMainWindow : public guitest::WindowTest {
    Q_OBJECT

private slots:
    // DescribeMenu turns a menu into a flat list: an item is its text, "=" and the command's name,
    // "-" is a separator, and a text ending in ">" opens a submenu that "<" closes. The comparison
    // therefore covers wording, order and nesting at once, and a new or moved command needs its
    // entry here.
    void menuBarCarriesEveryCommand() {
        GameWindow dlg(m_game->Folder());
        QVERIFY(!dlg->isWindowModified());
        const QList<QAction*> top = dlg->menuBar()->actions();
        QStringList titles;
        for (QAction* a : top) titles << a->text();
        // The code below reaches each menu by its position in this list, so the order is checked
        // first; a mismatch ends the test before any index is used.
        QCOMPARE(titles, (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "帮助(&H)"}));
        QCOMPARE(guitest::DescribeMenu(*top[0]->menu()),
                 (QStringList{"指定游戏目录(&P)...=SetGameDir", "-", "备份相关文件(&B)=BackupFiles", "还原相关文件(&V)...=RestoreFiles", "-",
                              "重读文件(&R)=ReloadFiles", "保存文件(&S)=SaveFiles", "-", "批量导入小头像(&I)...=ImportBatch", "导出小头像(&E)>",
                              "当前头像(&C)=ExportCurrent", "全部头像(&A)=ExportAll", "范围(&G)...=ExportRange",
                              "选中的头像(&S)=ExportSelected", "-", "导出为BMP位图(&B)=ExportAsBitmap",
                              "导出为PNG图片(&N)=ExportAsPng", "<", "导出调色板(&L)...=ExportPalette", "-",
                              "导入头像包(&J)...=ImportPack",
                              "导出头像包(&K)...=ExportPack", "-", "退出(&X)=Exit"}));
        QCOMPARE(guitest::DescribeMenu(*top[1]->menu()),
                 (QStringList{"撤销(&U)=Undo", "重做(&Y)=Redo", "-", "指定(&P)>", "大头像(&L)...=OpenLarge", "小头像(&S)...=OpenSmall", "微头像(&T)...=OpenTiny", "<",
                              "从一张图片生成三种头像(&A)...=OpenAllSizes", "在外部编辑器中编辑(&X)=EditOutside", "-",
                              "替换(&R)=Replace"}));
        QCOMPARE(guitest::DescribeMenu(*top[2]->menu()),
                 (QStringList{"浏览选择(&B)>", "前一张(&P)=PrevFace", "后一张(&N)=NextFace", "第一张(&F)=FirstFace",
                              "最末张(&L)=LastFace", "转到(&G)...=GotoFace", "<", "-", "显示方式(&M)>", "大头像(&L)=ShowLarge",
                              "小头像(&S)=ShowSmall", "微头像(&T)=ShowTiny", "<", "-", "缩放(&Z)>", "1×(&1)=Zoom1",
                              "2×(&2)=Zoom2", "3×(&3)=Zoom3", "-", "适合窗口(&W)=ZoomFit", "<",
                              "显示脸部遮罩(&K)=ShowMask", "-", "语言 / Language(&L)>", "中文(&C)=LanguageChinese",
                              "&English=LanguageEnglish", "<"}));
        QCOMPARE(guitest::DescribeMenu(*top[3]->menu()), (QStringList{"关于 Morvex(&A)...=About"}));
        // The batch items name the size the list shows.
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowLarge));
        // Entries 8 and 9 of the flat list, counted from 0 with separators included, are the batch
        // import and the export submenu. An item added above them in the file menu shifts these
        // positions.
        QCOMPARE(guitest::DescribeMenu(*top[0]->menu()).mid(8, 2),
                 (QStringList{"批量导入大头像(&I)...=ImportBatch", "导出大头像(&E)>"}));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowTiny));
        QCOMPARE(guitest::DescribeMenu(*top[0]->menu()).mid(8, 2),
                 (QStringList{"批量导入微头像(&I)...=ImportBatch", "导出微头像(&E)>"}));
        // Every command is declared once and has its action, found by its id.
        const QMetaEnum ids = QMetaEnum::fromType<CommandId>();
        // Equal counts together with the lookups below tie the table to the enum: each enumerator
        // is found under its own id, and no entry is left over for a duplicate.
        QCOMPARE(EditorCommands().size(), size_t(ids.keyCount()));
        for (int i = 0; i < ids.keyCount(); ++i) {
            // The enumerator's value is read from the meta-object, since the index i need not
            // equal it.
            const auto id = CommandId(ids.value(i));
            QCOMPARE(FindCommand(id).id, id);
            // The action's object name must be the enumerator's spelling, the same names that
            // follow "=" in the menu lists above.
            QCOMPARE(dlg->CommandAction(id)->objectName(), QString::fromLatin1(ids.key(i)));
        }
    }

    // About shows the project's version; the title names the game folder
    // open, with its mark while anything is unsaved.
    void aboutBoxOpensFromItsMenu() {
        GameWindow dlg(m_game->Folder());
        bool seen = false;
        QStringList texts;
        // The About box is modal, so triggering its command does not return until the box is
        // closed. The check is queued beforehand and runs from the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
            seen = about && about->windowTitle() == QString::fromUtf8("关于 Morvex");
            // With no About box active there is nothing to read or close; seen stays false and the
            // check after the trigger reports it.
            if (!about) return;
            for (const QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
            // Closes the box, which lets the trigger below return. Without it the test would wait
            // forever.
            about->accept();
        });
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::About));
        QVERIFY(seen);
        QVERIFY2(texts.contains(QStringLiteral("Morvex Version " MORVEX_PROJECT_VERSION)), qPrintable(texts.join('|')));

        const QString program = QStringLiteral("Morvex");
        // cleanPath drops a trailing slash, after which fileName() would give an empty name:
        // "a/b/" has none, while "a/b" gives "b".
        const QString folderName = QFileInfo(QDir::cleanPath(QString::fromStdString(m_game->Path().string()))).fileName();
        // windowTitle() returns the text with its "[*]" placeholder as set; Qt draws the mark
        // there only while isWindowModified() is true. The title string is thus the same before
        // and after a change, and the flag has to be checked separately.
        QCOMPARE(dlg->windowTitle(), program + QString::fromUtf8(" – ") + folderName + QStringLiteral("[*]"));
        QVERIFY(!dlg->isWindowModified());
        ChangeFacePoint(*dlg, 2);
        QVERIFY(dlg->isWindowModified());
        // The point changed above is still unsaved here, so closing the document must clear the
        // modified mark as well as take the folder out of the title.
        dlg->Document().Close();
        QCOMPARE(dlg->windowTitle(), program + QStringLiteral("[*]"));
        QVERIFY(!dlg->isWindowModified());
    }

    // The views keep their size and stay at the right edge, while the list takes up whatever the
    // window gains.
    void layoutFollowsTheWindow() {
        GameWindow dlg(m_game->Folder());
        QWidget* list = dlg->FaceList();
        QWidget* large = dlg->ViewFor(FaceSize::Large);
        QWidget* small = dlg->ViewFor(FaceSize::Small);
        QWidget* tiny = dlg->ViewFor(FaceSize::Tiny);
        // The large view is 240 pixels plus 4 for its border, 4 from the right edge, hence 248.
        // The small view starts 20 below it, at 4 + 244 + 20 = 268, and the tiny one 4 to the
        // right of the small one, at 68 + 4 = 72. For a width of 800 the views start at 552 and
        // the list spans 4 to 541, which leaves a gap of 10 between them.
        auto check = [&](QSize client) {
            const int W = client.width(), H = client.height();
            QCOMPARE(large->geometry(), QRect(W - 248, 4, 244, 244));
            QCOMPARE(small->geometry(), QRect(W - 248, 268, 68, 84));
            QCOMPARE(tiny->geometry(), QRect(W - 248 + 72, 268, 36, 44));
            QCOMPARE(list->geometry(), QRect(4, 4, W - 262, H - 8));
        };
        // The smallest client area is 378 x 246 dialog units of the window's font.
        const QSize initialClient = ClientSize(*dlg);
        // Dialog units scale with the font, so the expected pixels are worked out from the
        // window's own font and not written as fixed numbers.
        QCOMPARE(initialClient, tk::DialogUnits(dlg->font()).Size(378, 246));
        check(initialClient);
        // The window opens at its minimum size, so the steps below may only grow it or shrink it
        // back by less than it grew.
        QCOMPARE(dlg->minimumSize(), dlg->size());
        dlg->resize(dlg->size() + QSize(120, 75));
        // The geometry is read only after pending resize and layout events have been handled.
        QCoreApplication::processEvents();
        QCOMPARE(ClientSize(*dlg), initialClient + QSize(120, 75));
        check(ClientSize(*dlg));
        // Taken from the 120 x 75 added above, this leaves the window 1 wider and 74 higher than
        // at the start, so it shrinks without reaching the minimum.
        dlg->resize(dlg->size() - QSize(119, 1));
        QCoreApplication::processEvents();
        check(ClientSize(*dlg));
        // The grip sits in the bottom-right corner.
        const auto* grip = dlg->statusBar()->findChild<QSizeGrip*>();
        QVERIFY(grip && grip->isVisible());
        // The grip is a child of the status bar, so its position has to be mapped to the window
        // before it can be compared with the window's corner.
        const QRect gripInWindow(grip->mapTo(dlg.get(), QPoint(0, 0)), grip->size());
        // QRect::bottomRight() is the last pixel inside the rectangle, hence width - 1 and height
        // - 1.
        QCOMPARE(gripInWindow.bottomRight(), QPoint(dlg->width() - 1, dlg->height() - 1));
    }

    // A zoom whose window the screen's free area cannot hold is refused with
    // a status text; one that fits but would leave the screen moves the
    // window back onto it.
    void zoomThatDoesNotFitIsRefusedOrMovesTheWindow() {
        // at is where the window stands before the zoom. expectedMode equals zoom when the command
        // takes effect; otherwise it is 1, the factor a new window starts with.
        struct Case {
            const char* what;
            QRect screen;
            QPoint at;
            int zoom;
            int expectedMode;
            bool moved;
        };
        // In the second case 400 x 300 pixels are left to the right of and below the window's
        // corner, while the large view alone is 240 * 2 + 4 = 484 square at 2x, so the window has
        // to move. In the third, that view is 724 high at 3x, more than the screen's 600, so no
        // position would do.
        const Case cases[] = {
            {"room where it stands", QRect(0, 0, 4000, 3000), QPoint(10, 10), 3, 3, false},
            {"grows past the corner", QRect(0, 0, 4000, 3000), QPoint(3600, 2700), 2, 2, true},
            {"too large for the screen", QRect(0, 0, 800, 600), QPoint(0, 0), 3, 1, false},
        };
        const QString movedText = guitest::Translated("ViewCommands", "已缩放到 %1×；窗口已移动，以便完整地留在屏幕上。");
        const QString refusedText = guitest::Translated(
            "ViewCommands", "%1× 放不下：窗口需要 %2×%3 像素，屏幕上可用的只有 %4×%5 像素。缩放没有改变。");
        for (const Case& c : cases) {
            // Set before the window is built, so that its opening and its zoom both work with the
            // same screen.
            SetScreenAreaForTesting(c.screen);
            GameWindow dlg(m_game->Folder());
            dlg->move(c.at);
            QCoreApplication::processEvents();
            const QString before = dlg->StatusText();
            // The command counts as triggered even when the zoom is refused; the refusal shows
            // only in the mode, the menu and the status text.
            QVERIFY2(guitest::TriggerMenuCommand(*dlg, ZoomCommand(c.zoom)), c.what);
            QCoreApplication::processEvents();
            QVERIFY2(dlg->ZoomControl()->Mode() == c.expectedMode, c.what);
            // Triggering a checkable menu item checks it, so after a refusal the check has to be
            // back on the factor still in use.
            QVERIFY2(guitest::MenuAction(*dlg, ZoomCommand(c.expectedMode))->isChecked(), c.what);
            const QRect frame = dlg->frameGeometry();
            // frameGeometry() includes the title bar and borders, so a zoom that took effect has
            // to leave the whole window on the screen and not just its contents.
            if (c.expectedMode == c.zoom) QVERIFY2(c.screen.contains(frame), c.what);
            // For a window, move() and pos() both count from the corner of the frame, so they can
            // be compared directly. A window that already fits must not be shifted.
            QVERIFY2((dlg->pos() != c.at) == c.moved, c.what);
            const QString status = dlg->StatusText();
            // Each outcome has its own status. The sizes in the refusal depend on font and frame,
            // so only its form and its leading factor are checked; a zoom that simply fits leaves
            // the earlier status standing.
            if (c.moved)
                QCOMPARE(status, movedText.arg(c.zoom));
            else if (c.expectedMode != c.zoom)
                QVERIFY2(guitest::FillsFormat(status, refusedText) && status.startsWith(QString("%1×").arg(c.zoom)),
                         qPrintable(status));
            else
                QCOMPARE(status, before);
        }
        SetScreenAreaForTesting(std::nullopt);
    }

    // The view menu's zoom lays the views out at whole factors, kept at
    // the right edge as at 1x; fit picks the largest factor the window holds.
    void zoomLaysTheViewsOutAndFitFollowsTheWindow() {
        // A screen with room for every factor.
        SetScreenAreaForTesting(QRect(0, 0, 4000, 3000));
        GameWindow dlg(m_game->Folder());
        QWidget* list = dlg->FaceList();
        QWidget* large = dlg->ViewFor(FaceSize::Large);
        QWidget* small = dlg->ViewFor(FaceSize::Small);
        QWidget* tiny = dlg->ViewFor(FaceSize::Tiny);
        // The same layout as at 1x, with only the pictures scaled; borders, gaps and margins stay
        // fixed. At factor 2 the large view is 484 square, the small one 132 x 164 at y = 4 + 484
        // + 20 = 508, and the tiny one 68 x 84, starting 136 to the right of the small one's left
        // edge.
        auto check = [&](int z) {
            const int W = ClientSize(*dlg).width(), H = ClientSize(*dlg).height();
            const int left = W - 4 - (240 * z + 4);
            QCOMPARE(large->geometry(), QRect(left, 4, 240 * z + 4, 240 * z + 4));
            QCOMPARE(small->geometry(), QRect(left, 4 + 240 * z + 4 + 20, 64 * z + 4, 80 * z + 4));
            QCOMPARE(tiny->geometry(), QRect(left + 64 * z + 4 + 4, 4 + 240 * z + 4 + 20, 32 * z + 4, 40 * z + 4));
            QCOMPARE(list->geometry(), QRect(4, 4, left - 14, H - 8));
        };
        const QSize initial = dlg->size();
        auto checked = [&](CommandId command) { return guitest::MenuAction(*dlg, command)->isChecked(); };
        // The state of a new window: 1x, with the mask shown.
        QVERIFY(checked(CommandId::Zoom1) && !checked(CommandId::Zoom2) && checked(CommandId::ShowMask));

        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Zoom2));
        QCoreApplication::processEvents();
        QVERIFY(checked(CommandId::Zoom2) && !checked(CommandId::Zoom1));
        QVERIFY(dlg->size().height() > initial.height());  // grown to hold the views
        check(2);
        // Growing further keeps the views at the right edge.
        dlg->resize(dlg->size() + QSize(30, 20));
        QCoreApplication::processEvents();
        check(2);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Zoom1));
        QCoreApplication::processEvents();
        check(1);
        // Going back to 1x must also lower the minimum size again, or the resize to the first size
        // below would be held at the larger one.
        QCOMPARE(dlg->minimumSize(), initial);

        // Fit: 1x at the first size, 2x once the window has room for it.
        dlg->resize(initial);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ZoomFit));
        QCoreApplication::processEvents();
        // Zoom() is the factor in effect, while Mode() is the choice made in the menu. Under fit
        // the mode stays put and the factor follows the window, so Zoom() is the one to look at.
        QCOMPARE(dlg->ZoomControl()->Zoom(), 1);
        check(1);
        // The list's width at the first size is what fit must leave to the list. It is read here,
        // while the window is at that size, and goes into the threshold below.
        const int listWidth = list->width();
        // The smallest client area that holds 2x: across, margin, list, gap, large view and
        // margin; down, 4 + 484 + 20 + 164 + 4 = 676 for the margins, the large view, the gap and
        // the small view.
        const QSize roomFor2 = SizeForClient(*dlg, QSize(4 + listWidth + 10 + 484 + 4, 4 + 484 + 20 + 164 + 4));
        dlg->resize(roomFor2);
        QCoreApplication::processEvents();
        QCOMPARE(dlg->ZoomControl()->Zoom(), 2);
        check(2);
        // One pixel narrower must fall back to 1x, which pins the threshold exactly.
        dlg->resize(roomFor2 - QSize(1, 0));
        QCoreApplication::processEvents();
        QCOMPARE(dlg->ZoomControl()->Zoom(), 1);
        check(1);
        // The factor went from 1 to 2 and back, yet the menu keeps showing fit, as the user's
        // choice has not changed.
        QVERIFY(checked(CommandId::ZoomFit));

        // The mask switch.
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowMask));
        QVERIFY(!checked(CommandId::ShowMask));
        QVERIFY(!static_cast<LargeFaceView*>(large)->IsMaskShown());
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowMask));
        QVERIFY(static_cast<LargeFaceView*>(large)->IsMaskShown());
    }

    void enterAndEscapeLeaveTheWindowOpen() {
        GameWindow dlg(m_game->Folder());
        // Keys go to the window and to the list in turn, since a child with the focus sees a key
        // before its window does.
        for (QWidget* target : {static_cast<QWidget*>(dlg.get()), static_cast<QWidget*>(dlg->FaceList())}) {
            QTest::keyClick(target, Qt::Key_Escape);
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Enter);
        }
        QVERIFY(dlg->isVisible());
    }

    void reopenAsksFirstAndFollowsTheAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel keeps everything") << int(MessageResult::Cancel);
        QTest::newRow("no throws the change away") << int(MessageResult::No);
        QTest::newRow("yes writes it first") << int(MessageResult::Yes);
    }
    // Changes slot 5, answers the question that reopening asks, and then compares three values of
    // the point: the one first stored, the changed one in the document, and the one on disk
    // afterwards.
    void reopenAsksFirstAndFollowsTheAnswer() {
        QFETCH(int, answer);
        GameWindow dlg(m_game->Folder());
        const FacePoint stored = PointOnDisk(*m_game, 5);
        ChangeFacePoint(*dlg, 5);
        // Copied before the reopen, which can replace the point held by the store.
        const FacePoint changed = *dlg->Document().Store().FacePointOf(5);
        m_prompts->AnswerMessage(MessageResult(answer));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ReloadFiles));
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(m_prompts->messages[0].text, kQuestion);
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Information);
        QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNoCancel);
        QCOMPARE(m_prompts->messages[0].owner, static_cast<QWidget*>(dlg.get()));
        const FacePoint now = *dlg->Document().Store().FacePointOf(5);
        const FacePoint onDisk = PointOnDisk(*m_game, 5);
        switch (MessageResult(answer)) {
        case MessageResult::Cancel:
            QVERIFY(dlg->Document().Store().IsModified());
            QCOMPARE(dlg->Document().Store().DirtyFlags(5), kPointBit);
            // The selection tells whether the files were read again: a reopen goes back to face 0,
            // while Cancel leaves slot 5 selected.
            QCOMPARE(dlg->FaceList()->FirstSelected(), 5);
            QVERIFY(dlg->Document().Store().IsFileOpen(FaceFileId::BaseLarge));
            QCOMPARE(now.x, changed.x);
            QCOMPARE(onDisk.x, stored.x);
            break;
        case MessageResult::No:
            QVERIFY(!dlg->Document().Store().IsModified());
            QCOMPARE(dlg->FaceList()->FirstSelected(), 0);
            QCOMPARE(now.x, stored.x);
            QCOMPARE(onDisk.x, stored.x);
            break;
        // This is the Yes answer. The write has to come before the files are read again, so both
        // the disk and the document hold the changed point.
        default:
            QVERIFY(!dlg->Document().Store().IsModified());
            QCOMPARE(dlg->FaceList()->FirstSelected(), 0);
            QCOMPARE(onDisk.x, changed.x);
            QCOMPARE(now.x, changed.x);
            break;
        }
        // Without changes the reopen asks nothing.
        if (!dlg->Document().Store().IsModified()) {
            // Drops the question recorded above, so that an empty record means the second reopen
            // asked nothing.
            m_prompts->Clear();
            dlg->RunCommand(CommandId::ReloadFiles);
            QVERIFY(m_prompts->messages.empty());
            QCOMPARE(dlg->Document().CurrentSlot(), 0);
        }
    }

    // closes is false exactly in the Cancel rows, whichever way the window is closed.
    void closingWithChangesAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<bool>("closes");
        QTest::newRow("exit, cancel") << int(MessageResult::Cancel) << false << false;
        QTest::newRow("exit, no") << int(MessageResult::No) << false << true;
        QTest::newRow("exit, yes") << int(MessageResult::Yes) << false << true;
        QTest::newRow("close box, cancel") << int(MessageResult::Cancel) << true << false;
        QTest::newRow("close box, yes") << int(MessageResult::Yes) << true << true;
    }
    void closingWithChangesAsks() {
        QFETCH(int, answer);
        QFETCH(bool, byCloseBox);
        QFETCH(bool, closes);
        GameWindow dlg(m_game->Folder());
        const FacePoint stored = PointOnDisk(*m_game, 7);
        ChangeFacePoint(*dlg, 7);
        const FacePoint changed = *dlg->Document().Store().FacePointOf(7);
        // Prepared first, because the question is asked and answered while the close or Exit below
        // is still running.
        m_prompts->AnswerMessage(MessageResult(answer));
        if (byCloseBox) dlg->close();
        else QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Exit));
        // Comparing the whole list shows that the question comes once: Exit must not ask and then
        // have the closing window ask again.
        QCOMPARE(m_prompts->messageTexts(), QStringList{kQuestion});
        QCOMPARE(dlg->isVisible(), !closes);
        const FacePoint onDisk = PointOnDisk(*m_game, 7);
        // Only Yes writes the change. After No or Cancel the file must hold the point it had at
        // the start.
        QCOMPARE(onDisk.x, MessageResult(answer) == MessageResult::Yes ? changed.x : stored.x);
        // The window object is held by dlg and outlives its closing, so its document can still be
        // examined in either case.
        if (!closes) QVERIFY(dlg->Document().Store().IsModified());
        // Closed, the window let its game go.
        else QVERIFY(!dlg->Document().Store().IsFileOpen(FaceFileId::BaseLarge));
    }

    void closingWithoutChangesAsksNothing() {
        GameWindow dlg(m_game->Folder());
        dlg->close();
        QVERIFY(!dlg->isVisible());
        QVERIFY(m_prompts->messages.empty());
    }

    void failedSaveSaysWhatAndKeepsTheFlags() {
        GameWindow dlg(m_game->Folder());
        const FacePoint stored = PointOnDisk(*m_game, 3);
        ChangeFacePoint(*dlg, 3);
        {
            // The inner block sets how long writes fail; the save after it runs with the hook
            // removed.
            FailingPointFile failing;
            QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
            QCOMPARE(m_prompts->messages.size(), size_t(1));
            QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
            // The message names the face that could not be written, slot 3, padded to three
            // digits.
            QVERIFY(m_prompts->messages[0].text.contains(QStringLiteral("[003]")));
            // The flag must survive the failure, as it is what makes a later save write this point
            // again.
            QCOMPARE(dlg->Document().Store().DirtyFlags(3), kPointBit);
            QCOMPARE(PointOnDisk(*m_game, 3).x, stored.x);

            // Closing with Yes and a failing save keeps the window open.
            m_prompts->Clear();
            m_prompts->AnswerMessage(MessageResult::Yes);
            dlg->RunCommand(CommandId::Exit);
            QVERIFY(dlg->isVisible());
            // The first message is the question about unsaved changes and the second the error
            // from the save it led to, hence index 1 below. Clearing the record first makes these
            // positions count from 0.
            QCOMPARE(m_prompts->messages.size(), size_t(2));
            QCOMPARE(m_prompts->messages[1].icon, tk::MessageIcon::Error);

            // A reopen whose save failed stops and keeps everything as it was.
            m_prompts->Clear();
            m_prompts->AnswerMessage(MessageResult::Yes);
            dlg->RunCommand(CommandId::ReloadFiles);
            QCOMPARE(m_prompts->messages.size(), size_t(2));
            // The selection, the flag and the open file together show that the reopen stopped
            // before it closed or read anything.
            QCOMPARE(dlg->FaceList()->FirstSelected(), 3);
            QCOMPARE(dlg->Document().Store().DirtyFlags(3), kPointBit);
            QVERIFY(dlg->Document().Store().IsFileOpen(FaceFileId::BasePoints));
        }
        // Once the file can be written again, the same save goes through.
        m_prompts->Clear();
        dlg->RunCommand(CommandId::SaveFiles);
        QVERIFY(m_prompts->messages.empty());
        QVERIFY(!dlg->Document().Store().IsModified());
        // The store still holds the changed point, so equality here means the change was kept
        // through three failed saves and then written.
        QCOMPARE(PointOnDisk(*m_game, 3).x, dlg->Document().Store().FacePointOf(3)->x);
    }

    // Save applies while the title shows its mark for edits not yet
    // replaced, and does as closing's Yes: replaces them, then saves.
    void saveReplacesEditsNotYetReplaced() {
        GameWindow dlg(m_game->Folder());
        QAction* save = dlg->CommandAction(CommandId::SaveFiles);
        QVERIFY(!save->isEnabled());
        // The flip changes the picture being edited but not yet the stored face. The save command
        // must therefore look at unreplaced edits too, and not only at the store's own flags.
        dlg->RunCommand(CommandId::FlipSmallH);
        QVERIFY(dlg->isWindowModified());
        QVERIFY(save->isEnabled());
        const uint8_t* small = dlg->Document().CurrentImage(FaceSize::Small);
        // Takes a copy of the pixels, since the pointer gives no promise that they stay as they
        // are through the save.
        const std::vector<uint8_t> shown(small, small + kSmallPixelBytes);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
        QVERIFY(!dlg->isWindowModified());
        QVERIFY(!save->isEnabled());
        QVERIFY(!dlg->Document().HasUnreplacedEdits());
        const std::vector<uint8_t> file = test::ReadBytes(test::GameFile(m_game->Path(), FaceFileId::BaseSmall));
        // No face was selected in this test, so the flip applies to slot 0, and its record is the
        // one to look up in the small picture file.
        const auto record = file.begin() + RecordPixelOffset(FaceSize::Small, 0);
        QCOMPARE(std::vector<uint8_t>(record, record + kSmallPixelBytes), shown);
        // The edits are replaced and saved without a question, unlike on closing, where the user
        // has to answer Yes first.
        QVERIFY(m_prompts->messages.empty());
    }

    // The face and zoom keys work wherever the focus is (a view, which has
    // no keys of its own, or the list) and show in the menus; none is one
    // of the list's own keys or another command's.
    void faceAndZoomKeys() {
        SetScreenAreaForTesting(QRect(0, 0, 4000, 3000));
        // Restores the screen area on every way out, including a check that fails halfway.
        const auto screen = qScopeGuard([] { SetScreenAreaForTesting(std::nullopt); });
        GameWindow dlg(m_game->Folder());
        FaceListView* list = dlg->FaceList();
        const int last = dlg->ItemCount() - 1;
        struct Case {
            Qt::Key key;
            Qt::KeyboardModifier modifier;
            CommandId command;
            int face;  // shown after it, or -1
            int zoom;  // after it, or 0
        };
        // The rows depend on their order: from face 0 they go to 1, to the last, to the one before
        // it, and back to 0. The zoom rows likewise end at 1x. The second round, with the focus on
        // the list, therefore starts from the same state as the first.
        const Case cases[] = {
            {Qt::Key_Right, Qt::AltModifier, CommandId::NextFace, 1, 0},
            {Qt::Key_End, Qt::AltModifier, CommandId::LastFace, last, 0},
            {Qt::Key_Left, Qt::AltModifier, CommandId::PrevFace, last - 1, 0},
            {Qt::Key_Home, Qt::AltModifier, CommandId::FirstFace, 0, 0},
            {Qt::Key_2, Qt::ControlModifier, CommandId::Zoom2, -1, 2},
            {Qt::Key_3, Qt::ControlModifier, CommandId::Zoom3, -1, 3},
            {Qt::Key_0, Qt::ControlModifier, CommandId::ZoomFit, -1, ui::kZoomFit},
            {Qt::Key_1, Qt::ControlModifier, CommandId::Zoom1, -1, 1},
        };
        for (QWidget* focus : {static_cast<QWidget*>(dlg->ViewFor(FaceSize::Large)), static_cast<QWidget*>(list)}) {
            focus->setFocus();
            for (const Case& c : cases) {
                const QKeySequence key(c.modifier | c.key);
                // Checks the key shown in the menu against the row, before the key itself is
                // pressed.
                QCOMPARE(guitest::MenuAction(*dlg, c.command)->shortcut(), key);
                QTest::keyClick(focus, c.key, c.modifier);
                QCoreApplication::processEvents();
                if (c.face >= 0) QCOMPARE(dlg->Document().CurrentSlot(), c.face);
                if (c.zoom) QCOMPARE(dlg->ZoomControl()->Mode(), c.zoom);
            }
        }
        // The list moves by the arrows, Home, End and the page keys, alone or
        // with Shift or Ctrl, and selects all with Ctrl+A.
        QList<QKeySequence> listKeys{QKeySequence::SelectAll, QKeySequence(Qt::Key_Space)};
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                            Qt::Key_PageUp, Qt::Key_PageDown})
            for (Qt::KeyboardModifiers modifiers :
                 {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                  Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier})
                listKeys << QKeySequence(QKeyCombination(modifiers, key));
        // Holds the keys seen so far, across all commands. A key met a second time fails the test,
        // as Qt treats a shortcut claimed twice as ambiguous and triggers neither action.
        QSet<QString> taken;
        for (const Command& command : EditorCommands())
            for (const QKeySequence& key : dlg->CommandAction(command.id)->shortcuts()) {
                QVERIFY2(!listKeys.contains(key), qPrintable(key.toString()));
                QVERIFY2(!taken.contains(key.toString()), qPrintable(key.toString()));
                taken << key.toString();
            }
    }

    // A first start (no folder remembered, a working folder without any of
    // the game's files) is no error: the window opens with its hint. A
    // working folder with some of the eight files gets the file check's
    // message, as a remembered folder does (below).
    void firstStartShowsNoMessage_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("no game files") << QStringList{} << QString();
        // The small picture and point files exist, so the folder counts as one with game files,
        // and the check names the large picture file as missing. The three bytes written to each
        // only make it exist; their size is not what gets reported.
        QTest::newRow("some game files") << QStringList{"G_FaceS.S9", "D_FacPnt.S9"}
                                         << QString::fromUtf8("，G_FaceL.S9 文件不存在");
    }
    void firstStartShowsNoMessage() {
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        // Declared outside the inner block, so the folder lasts until the window is gone and the
        // working folder has been set back.
        test::TempDir working;
        for (const QString& file : files) test::WriteBytes(working.Path() / file.toStdString(), {1, 2, 3});
        // The working folder belongs to the whole process, so it is remembered here and put back
        // at the end for the tests that follow.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(working.Path().string())));
        {
            GameWindow dlg("");
            QCOMPARE(dlg->ItemCount(), 0);
            QCOMPARE(dlg->FaceList()->EmptyText(), file::EmptyListText());
            if (message.isEmpty()) {
                QVERIFY2(m_prompts->messages.empty(), qPrintable(m_prompts->messageTexts().join('|')));
            } else {
                QCOMPARE(m_prompts->messages.size(), size_t(1));
                QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
                // Only the end is compared, since the message goes on to name the folder before it
                // gives the reason.
                QVERIFY2(m_prompts->messages[0].text.endsWith(message), qPrintable(m_prompts->messages[0].text));
            }
        }
        QDir::setCurrent(before);
    }

    void missingGameFilesOpenAnEmptyWindow() {
        test::TempDir empty;
        // The message comes up while the window is being built, so it is already recorded when the
        // next line runs.
        GameWindow dlg(empty.Folder());
        // The message keeps its text; its own last line names the folder and the reason.
        QCOMPARE(m_prompts->messageTexts(),
                 QStringList{QString::fromUtf8("无法打开图像文件！请确认游戏目录设置正确。\n最好再关闭其它已打开头像文件的程序。\n"
                                               "查找目录：") +
                             FolderQString(empty.Folder()) + QString::fromUtf8("，G_FaceL.S9 文件不存在")});
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
        QCOMPARE(dlg->ItemCount(), 0);
        QVERIFY(dlg->isVisible());
        // The empty list says what to do, in pixels too.
        FaceListView* list = dlg->FaceList();
        QCOMPARE(list->EmptyText(), file::EmptyListText());
        QVERIFY(list->EmptyText().contains(QStringLiteral("morvex-tool demo")));
        // Two pictures of the same list, with and without the text, can differ only by the drawn
        // hint. Comparing EmptyText() alone would not show that it is painted.
        const QImage hinted = list->viewport()->grab().toImage();
        list->SetEmptyText(QString());
        const QImage plain = list->viewport()->grab().toImage();
        QVERIFY(hinted != plain);
        list->SetEmptyText(file::EmptyListText());
        // After the folder is chosen the user is asked whether to read it
        // now; No leaves it to the next reopen.
        m_prompts->Clear();
        // Both answers are prepared ahead: the command first asks for a folder and then whether to
        // read it now.
        m_prompts->AnswerFolder(QString::fromStdString(m_game->Path().string()));
        m_prompts->AnswerMessage(tk::MessageResult::No);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SetGameDir));
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNo);
        QCOMPARE(dlg->ItemCount(), 0);
        dlg->RunCommand(CommandId::ReloadFiles);
        QCOMPARE(dlg->ItemCount(), kSlotCount);
        // Still the one question from choosing the folder, so the reopen itself succeeded without
        // a message.
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(dlg->StatusText(), OpenedStatus(786, 50, m_game->Path()));
        // Yes reads the folder at once.
        dlg->Document().Close();
        QCOMPARE(dlg->ItemCount(), 0);
        m_prompts->Clear();
        m_prompts->AnswerFolder(QString::fromStdString(m_game->Path().string()));
        m_prompts->AnswerMessage(tk::MessageResult::Yes);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SetGameDir));
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(dlg->ItemCount(), kSlotCount);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
