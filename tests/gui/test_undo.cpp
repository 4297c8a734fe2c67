// Undo and redo in the main window, the question before another face is
// shown while the current one has edits not yet replaced, and the commands'
// states: greyed, checked, named after the step, pending work marked.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

#include "GuiTestSupport.h"
#include "app/CFaceEditDlg.h"
#include "app/PathText.h"
#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "res/resource.h"
#include "toolkit/PopupMenu.h"
#include "ui/CFaceListCtrl.h"
#include "ui/CFaceWnd.h"

using namespace morvex;
using guitest::MainWindow;
using tk::MessageResult;

namespace {

const QString kSwitchQuestion = QString::fromUtf8("当前头像的修改还没有替换,要先替换吗?");

void Keys(CFaceEditDlg& dlg, int key, Qt::KeyboardModifiers modifiers) {
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(dlg.FaceList(), Qt::Key(key), modifiers);
}

std::vector<uint8_t> RecordOnDisk(const guitest::GameDir& game, FaceSize size, int record) {
    const std::vector<uint8_t> file = test::ReadBytes(test::GameFile(game.Path(), ArchiveFile(FaceSet::Base, size)));
    auto at = file.begin() + RecordPixelOffset(size, record);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

std::vector<uint8_t> Working(CFaceEditDlg& dlg, FaceSize size) {
    const uint8_t* image = dlg.Document().CurrentImage(size);
    return std::vector<uint8_t>(image, image + FacePixelBytes(size));
}

QString Label(CFaceEditDlg& dlg, int slot) {
    return dlg.FaceList()->model()->index(slot, 0).data(Qt::DisplayRole).toString();
}

QImage Thumbnail(CFaceEditDlg& dlg, int slot) {
    dlg.FaceList()->viewport()->repaint();
    const char* label = nullptr;
    int image = -1;
    dlg.FaceList()->DispInfo(slot, label, image);
    return dlg.ThumbnailImages()->Image(image);
}

// Chooses a face the way a click in the list does.
void ClickFace(CFaceEditDlg& dlg, int slot) {
    dlg.FaceList()->SelectAndShow(slot);
    QCoreApplication::processEvents();
}

}  // namespace

class UndoTest : public guitest::WindowTest {
    Q_OBJECT

private slots:
    void dragThenCtrlZ();
    void replaceSaveUndoSave();
    void importFaceChangeUndo();
    void switchAsksAboutEdits_data();
    void switchAsksAboutEdits();
    void commandsKnowWhenTheyApply();
    void closingWithEditsNotReplacedAsks();
};

// A whole drag, press to release, is one step; Ctrl+Z puts the point and
// its flag back, Ctrl+Y and Ctrl+Shift+Z bring them again.
void UndoTest::dragThenCtrlZ() {
    MainWindow dlg(m_game->Folder());
    CFaceWnd* large = dlg->ViewFor(FaceSize::Large);
    const FacePoint start = dlg->Document().CurrentFacePoint();
    const QPoint grab(start.x + 80 + CFaceWnd::kClientEdge, start.y + 90 + CFaceWnd::kClientEdge);
    QTest::mousePress(large, Qt::LeftButton, {}, grab);
    for (int step = 1; step <= 3; ++step) QTest::mouseMove(large, grab + QPoint(2 * step, step));
    QTest::mouseRelease(large, Qt::LeftButton, {}, grab + QPoint(6, 3));
    const FacePoint moved = *dlg->Store().FacePointOf(0);
    QVERIFY(moved.x != start.x || moved.y != start.y);
    QCOMPARE(dlg->Store().DirtyFlags(0), FACE_DIRTY_POINT);
    QVERIFY(dlg->isWindowModified());
    QCOMPARE(dlg->CommandAction(ID_UNDO)->text(), QString::fromUtf8("撤销 移动脸部位置(&U)"));

    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(dlg->Store().FacePointOf(0)->x), int(start.x));
    QCOMPARE(int(dlg->Store().FacePointOf(0)->y), int(start.y));
    QCOMPARE(dlg->Store().DirtyFlags(0), uint8_t(0));
    QVERIFY(!dlg->isWindowModified());
    QVERIFY(!dlg->CommandAction(ID_UNDO)->isEnabled());

    Keys(*dlg, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(int(dlg->Store().FacePointOf(0)->x), int(moved.x));
    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(int(dlg->Store().FacePointOf(0)->y), int(moved.y));
    QCOMPARE(dlg->Store().DirtyFlags(0), FACE_DIRTY_POINT);
}

// A replaced face saved, the Replace undone after the save: the next save
// writes the face's images as they were, because the undo flagged them.
void UndoTest::replaceSaveUndoSave() {
    MainWindow dlg(m_game->Folder());
    ClickFace(*dlg, 4);
    const std::vector<uint8_t> original = RecordOnDisk(*m_game, FaceSize::Large, 4);
    dlg->OnCommand(ID_FLIP_LARGE_V);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_REPLACE));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SAVE_FILES));
    const std::vector<uint8_t> flipped = RecordOnDisk(*m_game, FaceSize::Large, 4);
    QVERIFY(flipped != original);
    QVERIFY(!dlg->CommandAction(ID_SAVE_FILES)->isEnabled());
    ClickFace(*dlg, 9);  // committed steps stay undoable on another face and after the save

    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dlg->Store().CurrentSlot(), 4);  // the undone step's face is shown
    QCOMPARE(dlg->FaceList()->FirstSelected(), 4);
    QCOMPARE(dlg->Store().DirtyFlags(4), FACE_DIRTY_IMAGES);
    QVERIFY(dlg->CommandAction(ID_SAVE_FILES)->isEnabled());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SAVE_FILES));
    QCOMPARE(RecordOnDisk(*m_game, FaceSize::Large, 4), original);
    QVERIFY(m_prompts->messages.empty());
}

// An import is one step over all its faces; undone after another face was
// chosen, every imported face and its thumbnail is as before.
void UndoTest::importFaceChangeUndo() {
    test::TempDir files;
    const std::vector<uint8_t> dark(size_t(kSmallPixelBytes), 7);
    for (int slot : {1, 2, 3}) QVERIFY(WriteBitmapFile(files.Folder() + BatchFileName(slot, FaceSize::Small), dark.data(), BuiltInPalette(), 64, 80));
    MainWindow dlg(m_game->Folder());
    const QImage thumbBefore = Thumbnail(*dlg, 2);
    std::vector<std::vector<uint8_t>> before;
    for (int slot : {1, 2, 3}) before.push_back(dlg->Document().StoredImage(slot, FaceSize::Small));

    guitest::RangeAnswer range(std::pair{0, 5});
    m_prompts->AnswerFolder(FromPathString(files.Path().string()));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_IMPORT_BATCH));
    QVERIFY(range.seen);
    QCOMPARE(dlg->Store().DirtyFlags(2), FACE_DIRTY_SMALL);
    QCOMPARE(Label(*dlg, 2), QStringLiteral("[002]*"));
    QCOMPARE(Label(*dlg, 4), QStringLiteral("[004]"));
    QVERIFY(Thumbnail(*dlg, 2) != thumbBefore);
    QCOMPARE(dlg->CommandAction(ID_UNDO)->text(), QString::fromUtf8("撤销 批量导入(&U)"));

    ClickFace(*dlg, 5);
    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(dlg->Document().StoredImage(k + 1, FaceSize::Small), before[size_t(k)]);
        QCOMPARE(dlg->Store().DirtyFlags(k + 1), uint8_t(0));
    }
    QCOMPARE(Thumbnail(*dlg, 2), thumbBefore);
    QCOMPARE(Label(*dlg, 2), QStringLiteral("[002]"));
    QCOMPARE(dlg->Store().CurrentSlot(), 5);  // many faces: the shown one stays
    QVERIFY(!dlg->isWindowModified());
}

void UndoTest::switchAsksAboutEdits_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("command");  // 0: a click in the list
    QTest::newRow("list, yes replaces") << int(MessageResult::Yes) << 0;
    QTest::newRow("list, no drops") << int(MessageResult::No) << 0;
    QTest::newRow("list, cancel stays") << int(MessageResult::Cancel) << 0;
    QTest::newRow("next, cancel stays") << int(MessageResult::Cancel) << int(ID_NEXT_FACE);
    QTest::newRow("next, no drops") << int(MessageResult::No) << int(ID_NEXT_FACE);
}

void UndoTest::switchAsksAboutEdits() {
    QFETCH(int, answer);
    QFETCH(int, command);
    MainWindow dlg(m_game->Folder());
    ClickFace(*dlg, 5);
    const std::vector<uint8_t> stored = dlg->Document().StoredImage(5, FaceSize::Small);
    dlg->OnCommand(ID_FLIP_SMALL_H);
    const std::vector<uint8_t> edited = Working(*dlg, FaceSize::Small);
    QVERIFY(edited != stored);
    QVERIFY(dlg->isWindowModified());
    QCOMPARE(Label(*dlg, 5), QStringLiteral("[005]*"));

    m_prompts->AnswerMessage(MessageResult(answer));
    if (command) dlg->OnCommand(command);
    else ClickFace(*dlg, 6);
    QCOMPARE(m_prompts->messageTexts(), QStringList{kSwitchQuestion});
    QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNoCancel);

    switch (MessageResult(answer)) {
    case MessageResult::Yes:
        QCOMPARE(dlg->Store().CurrentSlot(), 6);
        QCOMPARE(dlg->Store().DirtyFlags(5), FACE_DIRTY_IMAGES);
        QCOMPARE(dlg->Document().StoredImage(5, FaceSize::Small), edited);
        break;
    case MessageResult::No:
        QCOMPARE(dlg->Store().CurrentSlot(), 6);
        QCOMPARE(dlg->Store().DirtyFlags(5), uint8_t(0));
        QCOMPARE(dlg->Document().StoredImage(5, FaceSize::Small), stored);
        QVERIFY(!dlg->isWindowModified());
        // Never lost for good: Ctrl+Z shows the face with its edits again.
        Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dlg->Store().CurrentSlot(), 5);
        QCOMPARE(Working(*dlg, FaceSize::Small), edited);
        break;
    default:
        QCOMPARE(dlg->Store().CurrentSlot(), 5);
        QCOMPARE(dlg->FaceList()->FirstSelected(), 5);
        QCOMPARE(Working(*dlg, FaceSize::Small), edited);
        QCOMPARE(dlg->Store().DirtyFlags(5), uint8_t(0));
        break;
    }
}

void UndoTest::commandsKnowWhenTheyApply() {
    MainWindow dlg(m_game->Folder());
    QVERIFY(!dlg->CommandAction(ID_SAVE_FILES)->isEnabled());
    QVERIFY(!dlg->CommandAction(ID_UNDO)->isEnabled());
    QVERIFY(!dlg->CommandAction(ID_REDO)->isEnabled());
    QCOMPARE(dlg->CommandAction(ID_UNDO)->text(), QString::fromUtf8("撤销(&U)"));
    QVERIFY(dlg->CommandAction(ID_REPLACE)->isEnabled());
    QVERIFY(dlg->CommandAction(ID_SHOW_SMALL)->isChecked());
    QVERIFY(!dlg->CommandAction(ID_SHOW_LARGE)->isChecked());
    QCOMPARE(dlg->CommandAction(ID_SAVE_FILES)->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(dlg->CommandAction(ID_RELOAD_FILES)->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(dlg->CommandAction(ID_GOTO_FACE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(dlg->CommandAction(ID_REPLACE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_SHOW_TINY));
    QVERIFY(dlg->CommandAction(ID_SHOW_TINY)->isChecked());
    QVERIFY(!dlg->CommandAction(ID_SHOW_SMALL)->isChecked());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_REPLACE));
    QVERIFY(dlg->CommandAction(ID_SAVE_FILES)->isEnabled());
    QCOMPARE(dlg->CommandAction(ID_UNDO)->text(), QString::fromUtf8("撤销 替换(&U)"));
    Keys(*dlg, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!dlg->Store().IsModified());
    QVERIFY(dlg->CommandAction(ID_UNDO)->isEnabled());
    // A reopen empties the history.
    Keys(*dlg, Qt::Key_F5, Qt::NoModifier);
    QVERIFY(!dlg->CommandAction(ID_UNDO)->isEnabled());
    QVERIFY(m_prompts->messages.empty());

    // The list's context menu shows the same states: the mode's check mark.
    bool tinyChecked = false, largeChecked = true;
    tk::SetPopupHandler([&](QMenu& menu, const QPoint&) {
        tinyChecked = tk::FindCommand(&menu, ID_SHOW_TINY)->isChecked();
        largeChecked = tk::FindCommand(&menu, ID_SHOW_LARGE)->isChecked();
        return 0;
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), dlg->FaceList()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dlg->FaceList(), &event);
    QVERIFY(tinyChecked);
    QVERIFY(!largeChecked);

    // Without a face the face commands are greyed; the display modes still apply.
    test::TempDir empty;
    MainWindow none(empty.Folder());  // the check's message, then an empty list
    for (int id : {ID_REPLACE, ID_OPEN_LARGE, ID_FLIP_TINY_H, ID_EXPORT_CURRENT, ID_NEXT_FACE, ID_UNDO})
        QVERIFY2(none->CommandAction(id) && !none->CommandAction(id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(none->CommandAction(ID_SHOW_LARGE)->isEnabled());
}

// Edits not yet replaced are pending work too: closing asks, and Yes
// replaces and saves them.
void UndoTest::closingWithEditsNotReplacedAsks() {
    MainWindow dlg(m_game->Folder());
    dlg->OnCommand(ID_FLIP_TINY_V);
    const std::vector<uint8_t> edited = Working(*dlg, FaceSize::Tiny);
    QVERIFY(!dlg->Store().IsModified());
    QVERIFY(dlg->isWindowModified());
    m_prompts->AnswerMessage(MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, ID_EXIT));
    QCOMPARE(m_prompts->messageTexts(), QStringList{QString::fromUtf8("头像文件数据已经被修改过,要先保存修改吗?")});
    QVERIFY(!dlg->isVisible());
    QCOMPARE(RecordOnDisk(*m_game, FaceSize::Tiny, 0), edited);
}

QTEST_MAIN(UndoTest)
#include "test_undo.moc"
