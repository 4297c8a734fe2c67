// The main window: menus, layout and anchors, keys that must not close it,
// the reopen sequence, closing with unsaved changes, and saves that fail.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSizeGrip>
#include <QTimer>
#include <QtTest>

#include "app/CAboutDlg.h"
#include "app/CFaceEditDlg.h"
#include "app/ViewZoomControl.h"
#include "ui/CFaceListCtrl.h"
#include "ui/CFaceWnd.h"
#include "GuiTestSupport.h"
#include "platform/OsFile.h"
#include "res/resource.h"

using namespace morvex;
using guitest::MainWindow;
using tk::MessageResult;

namespace {
const QString kQuestion = QString::fromUtf8("头像文件数据已经被修改过,要先保存修改吗?");

FacePoint PointOnDisk(const guitest::GameDir& game, int entry) {
    const auto bytes = test::ReadBytes(test::GameFile(game.Path(), FaceFileId::BasePoints));
    return FacePoint{bytes[size_t(2 * entry)], bytes[size_t(2 * entry + 1)]};
}

// Moves slot's face point by one and flags it, as a drag step does.
void ChangeFacePoint(CFaceEditDlg& dlg, int slot) {
    dlg.FaceList()->SelectAndShow(slot);
    FacePoint* point = dlg.Store().FacePointOf(slot);
    point->x = uint8_t(point->x == 0 ? 1 : point->x - 1);
    dlg.OnCommand(ID_FACE_POINT_MOVED);
    QVERIFY(dlg.Store().IsModified());
}

// Makes every write to the game's point file fail while alive.
struct FailingPointFile {
    FailingPointFile() {
        SetWriteFaultHookForTesting([](const std::string& path, int64_t, size_t) {
            return path.find(FaceFileName(FaceFileId::BasePoints)) != std::string::npos;
        });
    }
    ~FailingPointFile() { SetWriteFaultHookForTesting({}); }
};
}  // namespace

class TestMainWindow : public guitest::WindowTest {
    Q_OBJECT

private slots:
    void menuBarCarriesEveryCommand() {
        MainWindow dlg(m_game->Folder());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Morvex 1.0 beta[*]"));
        QVERIFY(!dlg->isWindowModified());
        const QList<QAction*> top = dlg->MainMenuBar()->actions();
        QStringList titles;
        for (QAction* a : top) titles << a->text();
        QCOMPARE(titles, (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "帮助(&H)"}));
        QCOMPARE(guitest::DescribeMenu(*top[0]->menu()),
                 (QStringList{"指定游戏目录(&P)...=32814", "-", "备份相关文件(&B)=32838", "还原相关文件(&V)...=32839", "-",
                              "重读文件(&R)=32815", "保存文件(&S)=32821", "-", "批量导入(&I)...=32834", "导出头像(&E)>",
                              "当前头像(&C)=32831", "全部头像(&A)=32832", "范围(&G)...=32833", "<", "-", "退出(&X)=32820"}));
        QCOMPARE(guitest::DescribeMenu(*top[1]->menu()),
                 (QStringList{"撤销(&U)=32860", "重做(&Y)=32861", "-", "指定(&P)>", "大头像(&L)...=32775", "小头像(&S)...=32788", "微头像(&T)...=32789", "<",
                              "从一张图片生成三种头像(&A)...=32870", "-", "替换(&R)=32791"}));
        QCOMPARE(guitest::DescribeMenu(*top[2]->menu()),
                 (QStringList{"浏览选择(&B)>", "前一张(&P)=32803", "后一张(&N)=32802", "第一张(&F)=32804",
                              "最末张(&L)=32805", "转到(&G)...=32806", "<", "-", "显示方式(&M)>", "大头像(&L)=32807",
                              "小头像(&S)=32808", "微头像(&T)=32809", "<", "-", "缩放(&Z)>", "1×(&1)=32880",
                              "2×(&2)=32881", "3×(&3)=32882", "-", "适合窗口(&W)=32883", "<",
                              "显示脸部遮罩(&K)=32884"}));
        QCOMPARE(guitest::DescribeMenu(*top[3]->menu()), (QStringList{"关于 Morvex(&A)...=16"}));
        QVERIFY(!dlg->OnCommand(12345));
    }

    void aboutBoxOpensFromItsMenu() {
        MainWindow dlg(m_game->Folder());
        bool seen = false;
        QTimer::singleShot(0, [&seen] {
            auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            seen = about && about->windowTitle() == QString::fromUtf8("关于 Morvex");
            if (about) about->accept();
        });
        QVERIFY(guitest::TriggerMenuCommand(*dlg, IDM_ABOUTBOX));
        QVERIFY(seen);
    }

    void layoutAndAnchorsFollowTheWindow() {
        MainWindow dlg(m_game->Folder());
        QWidget* list = dlg->FaceList();
        QWidget* large = dlg->ViewFor(FaceSize::Large);
        QWidget* small = dlg->ViewFor(FaceSize::Small);
        QWidget* tiny = dlg->ViewFor(FaceSize::Tiny);
        auto check = [&](QSize client) {
            const int W = client.width(), H = client.height();
            QCOMPARE(large->geometry(), QRect(W - 248, 4, 244, 244));
            QCOMPARE(small->geometry(), QRect(W - 248, 268, 68, 84));
            QCOMPARE(tiny->geometry(), QRect(W - 248 + 72, 268, 36, 44));
            QCOMPARE(list->geometry(), QRect(4, 4, W - 262, H - 8));
        };
        const QSize initialClient = dlg->ClientSize();
        check(initialClient);
        QCOMPARE(dlg->minimumSize(), dlg->size());
        dlg->resize(dlg->size() + QSize(120, 75));
        QCoreApplication::processEvents();
        QCOMPARE(dlg->ClientSize(), initialClient + QSize(120, 75));
        check(dlg->ClientSize());
        dlg->resize(dlg->size() - QSize(119, 1));
        QCoreApplication::processEvents();
        check(dlg->ClientSize());
        // The grip sits in the bottom-right corner.
        const QRect grip = dlg->SizeGrip()->geometry();
        QCOMPARE(grip.bottomRight(), QPoint(dlg->ClientSize().width() - 1, dlg->ClientSize().height() - 1));
    }

    // The view menu's zoom lays the views out at whole factors, anchored to
    // the right edge as at 1x; fit picks the largest factor the window holds.
    void zoomLaysTheViewsOutAndFitFollowsTheWindow() {
        MainWindow dlg(m_game->Folder());
        QWidget* list = dlg->FaceList();
        QWidget* large = dlg->ViewFor(FaceSize::Large);
        QWidget* small = dlg->ViewFor(FaceSize::Small);
        QWidget* tiny = dlg->ViewFor(FaceSize::Tiny);
        auto check = [&](int z) {
            const int W = dlg->ClientSize().width(), H = dlg->ClientSize().height();
            const int left = W - 4 - (240 * z + 4);
            QCOMPARE(large->geometry(), QRect(left, 4, 240 * z + 4, 240 * z + 4));
            QCOMPARE(small->geometry(), QRect(left, 4 + 240 * z + 4 + 20, 64 * z + 4, 80 * z + 4));
            QCOMPARE(tiny->geometry(), QRect(left + 64 * z + 4 + 4, 4 + 240 * z + 4 + 20, 32 * z + 4, 40 * z + 4));
            QCOMPARE(list->geometry(), QRect(4, 4, left - 14, H - 8));
        };
        const QSize initial = dlg->size();
        auto checked = [&](int id) { return guitest::MenuAction(*dlg, id)->isChecked(); };
        QVERIFY(checked(ID_ZOOM_1) && !checked(ID_ZOOM_2) && checked(ID_SHOW_MASK));

        QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_ZOOM_2));
        QCoreApplication::processEvents();
        QVERIFY(checked(ID_ZOOM_2) && !checked(ID_ZOOM_1));
        QVERIFY(dlg->size().height() > initial.height());  // grown to hold the views
        check(2);
        // Growing further keeps the views at the right edge.
        dlg->resize(dlg->size() + QSize(30, 20));
        QCoreApplication::processEvents();
        check(2);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_ZOOM_1));
        QCoreApplication::processEvents();
        check(1);
        QCOMPARE(dlg->minimumSize(), initial);

        // Fit: 1x at the first size, 2x once the window has room for it.
        dlg->resize(initial);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_ZOOM_FIT));
        QCoreApplication::processEvents();
        QCOMPARE(dlg->ZoomControl()->Zoom(), 1);
        check(1);
        const int listWidth = list->width();
        const QSize roomFor2 = dlg->SizeForClient(QSize(4 + listWidth + 10 + 484 + 4, 4 + 484 + 20 + 164 + 4));
        dlg->resize(roomFor2);
        QCoreApplication::processEvents();
        QCOMPARE(dlg->ZoomControl()->Zoom(), 2);
        check(2);
        dlg->resize(roomFor2 - QSize(1, 0));
        QCoreApplication::processEvents();
        QCOMPARE(dlg->ZoomControl()->Zoom(), 1);
        check(1);
        QVERIFY(checked(ID_ZOOM_FIT));

        // The mask switch.
        QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SHOW_MASK));
        QVERIFY(!checked(ID_SHOW_MASK));
        QVERIFY(!static_cast<CLargeFaceWnd*>(large)->IsMaskShown());
        QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SHOW_MASK));
        QVERIFY(static_cast<CLargeFaceWnd*>(large)->IsMaskShown());
    }

    void enterAndEscapeLeaveTheWindowOpen() {
        MainWindow dlg(m_game->Folder());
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
    void reopenAsksFirstAndFollowsTheAnswer() {
        QFETCH(int, answer);
        MainWindow dlg(m_game->Folder());
        const FacePoint stored = PointOnDisk(*m_game, 5);
        ChangeFacePoint(*dlg, 5);
        const FacePoint changed = *dlg->Store().FacePointOf(5);
        m_prompts->AnswerMessage(MessageResult(answer));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_RELOAD_FILES));
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(m_prompts->messages[0].text, kQuestion);
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Information);
        QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNoCancel);
        QCOMPARE(m_prompts->messages[0].owner, static_cast<QWidget*>(dlg.get()));
        const FacePoint now = *dlg->Store().FacePointOf(5);
        const FacePoint onDisk = PointOnDisk(*m_game, 5);
        switch (MessageResult(answer)) {
        case MessageResult::Cancel:
            QVERIFY(dlg->Store().IsModified());
            QCOMPARE(dlg->Store().DirtyFlags(5), FACE_DIRTY_POINT);
            QCOMPARE(dlg->FaceList()->FirstSelected(), 5);
            QVERIFY(dlg->Store().IsFileOpen(FaceFileId::BaseLarge));
            QCOMPARE(now.x, changed.x);
            QCOMPARE(onDisk.x, stored.x);
            break;
        case MessageResult::No:
            QVERIFY(!dlg->Store().IsModified());
            QCOMPARE(dlg->FaceList()->FirstSelected(), 0);
            QCOMPARE(now.x, stored.x);
            QCOMPARE(onDisk.x, stored.x);
            break;
        default:
            QVERIFY(!dlg->Store().IsModified());
            QCOMPARE(dlg->FaceList()->FirstSelected(), 0);
            QCOMPARE(onDisk.x, changed.x);
            QCOMPARE(now.x, changed.x);
            break;
        }
        // Without changes the reopen asks nothing.
        if (!dlg->Store().IsModified()) {
            m_prompts->Clear();
            dlg->OnCommand(ID_RELOAD_FILES);
            QVERIFY(m_prompts->messages.empty());
            QCOMPARE(dlg->Store().CurrentSlot(), 0);
        }
    }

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
        MainWindow dlg(m_game->Folder());
        const FacePoint stored = PointOnDisk(*m_game, 7);
        ChangeFacePoint(*dlg, 7);
        const FacePoint changed = *dlg->Store().FacePointOf(7);
        m_prompts->AnswerMessage(MessageResult(answer));
        if (byCloseBox) dlg->close();
        else QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXIT));
        QCOMPARE(m_prompts->messageTexts(), QStringList{kQuestion});
        QCOMPARE(dlg->isVisible(), !closes);
        const FacePoint onDisk = PointOnDisk(*m_game, 7);
        QCOMPARE(onDisk.x, MessageResult(answer) == MessageResult::Yes ? changed.x : stored.x);
        if (!closes) QVERIFY(dlg->Store().IsModified());
        else QCOMPARE(dlg->result(), int(QDialog::Accepted));
    }

    void closingWithoutChangesAsksNothing() {
        MainWindow dlg(m_game->Folder());
        dlg->close();
        QVERIFY(!dlg->isVisible());
        QVERIFY(m_prompts->messages.empty());
    }

    void failedSaveSaysWhatAndKeepsTheFlags() {
        MainWindow dlg(m_game->Folder());
        const FacePoint stored = PointOnDisk(*m_game, 3);
        ChangeFacePoint(*dlg, 3);
        {
            FailingPointFile failing;
            QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SAVE_FILES));
            QCOMPARE(m_prompts->messages.size(), size_t(1));
            QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
            QVERIFY(m_prompts->messages[0].text.contains(QStringLiteral("[003]")));
            QCOMPARE(dlg->Store().DirtyFlags(3), FACE_DIRTY_POINT);
            QCOMPARE(PointOnDisk(*m_game, 3).x, stored.x);

            // Closing with Yes and a failing save keeps the window open.
            m_prompts->Clear();
            m_prompts->AnswerMessage(MessageResult::Yes);
            dlg->OnCommand(ID_EXIT);
            QVERIFY(dlg->isVisible());
            QCOMPARE(m_prompts->messages.size(), size_t(2));
            QCOMPARE(m_prompts->messages[1].icon, tk::MessageIcon::Error);

            // A reopen whose save failed stops and keeps everything as it was.
            m_prompts->Clear();
            m_prompts->AnswerMessage(MessageResult::Yes);
            dlg->OnCommand(ID_RELOAD_FILES);
            QCOMPARE(m_prompts->messages.size(), size_t(2));
            QCOMPARE(dlg->FaceList()->FirstSelected(), 3);
            QCOMPARE(dlg->Store().DirtyFlags(3), FACE_DIRTY_POINT);
            QVERIFY(dlg->Store().IsFileOpen(FaceFileId::BasePoints));
        }
        // Once the file can be written again, the same save goes through.
        m_prompts->Clear();
        dlg->OnCommand(ID_SAVE_FILES);
        QVERIFY(m_prompts->messages.empty());
        QVERIFY(!dlg->Store().IsModified());
        QCOMPARE(PointOnDisk(*m_game, 3).x, dlg->Store().FacePointOf(3)->x);
    }

    void missingGameFilesOpenAnEmptyWindow() {
        test::TempDir empty;
        MainWindow dlg(empty.Folder());
        // The message keeps its text; its own last line names the folder and the reason.
        QCOMPARE(m_prompts->messageTexts(),
                 QStringList{QString::fromUtf8("无法打开图像文件！请确认游戏目录设置正确。\n最好再关闭其它已打开头像文件的程序。\n"
                                               "查找目录: ") +
                             QString::fromStdString(empty.Folder()) + QString::fromUtf8(", G_FaceL.S9 文件不存在")});
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
        QCOMPARE(dlg->ItemCount(), 0);
        QVERIFY(dlg->isVisible());
        // The directory chosen now is used by the next reopen.
        m_prompts->Clear();
        m_prompts->AnswerFolder(QString::fromStdString(m_game->Path().string()));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SET_GAME_DIR));
        QCOMPARE(dlg->ItemCount(), 0);
        dlg->OnCommand(ID_RELOAD_FILES);
        QCOMPARE(dlg->ItemCount(), kSlotCount);
        QVERIFY(m_prompts->messages.empty());
        QCOMPARE(dlg->StatusText(), QString::fromUtf8("已读取游戏目录 %1: 786 + 50 个头像")
                                        .arg(QString::fromStdString(m_game->Path().string()) + QChar(kPathSeparator)));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
