// Undo and redo in the main window, the question before another face is
// shown while the current one has edits not yet replaced, and the commands'
// states: greyed, checked, named after the step, pending work marked.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

#include "GuiTestSupport.h"
#include "app/MainWindow.h"
#include "app/Command.h"
#include "app/PathText.h"
#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "res/Strings.h"
#include "toolkit/PopupMenu.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;
using tk::MessageResult;

namespace {

// The undo item as it names a step of the history.
QString UndoItem(const char* step) {
    return guitest::Translated("CommandTable", "撤销 %1(&U)").arg(guitest::Translated("Step", step));
}

void Keys(MainWindow& dlg, int key, Qt::KeyboardModifiers modifiers) {
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(dlg.FaceList(), Qt::Key(key), modifiers);
}

std::vector<uint8_t> RecordOnDisk(const guitest::GameDir& game, FaceSize size, int record) {
    const std::vector<uint8_t> file = test::ReadBytes(test::GameFile(game.Path(), ArchiveFile(FaceSet::Base, size)));
    auto at = file.begin() + RecordPixelOffset(size, record);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

std::vector<uint8_t> Working(MainWindow& dlg, FaceSize size) {
    const uint8_t* image = dlg.Document().CurrentImage(size);
    return std::vector<uint8_t>(image, image + FacePixelBytes(size));
}

QString Label(MainWindow& dlg, int slot) {
    return dlg.FaceList()->model()->index(slot, 0).data(Qt::DisplayRole).toString();
}

QImage Thumbnail(MainWindow& dlg, int slot) {
    dlg.FaceList()->viewport()->repaint();
    return dlg.FaceList()->Model()->Thumbnail(slot);
}

// Chooses a face the way a click in the list does.
void ClickFace(MainWindow& dlg, int slot) {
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
    void replaceWithoutEditsChangesNothing();
};

// A whole drag, press to release, is one step; Ctrl+Z puts the point and
// its flag back, Ctrl+Y and Ctrl+Shift+Z bring them again.
void UndoTest::dragThenCtrlZ() {
    GameWindow dlg(m_game->Folder());
    FaceView* large = dlg->ViewFor(FaceSize::Large);
    const FacePoint start = dlg->Document().CurrentFacePoint();
    const QPoint grab(start.x + 80 + FaceView::kClientEdge, start.y + 90 + FaceView::kClientEdge);
    QTest::mousePress(large, Qt::LeftButton, {}, grab);
    for (int step = 1; step <= 3; ++step) QTest::mouseMove(large, grab + QPoint(2 * step, step));
    QTest::mouseRelease(large, Qt::LeftButton, {}, grab + QPoint(6, 3));
    const FacePoint moved = *dlg->Document().Store().FacePointOf(0);
    QVERIFY(moved.x != start.x || moved.y != start.y);
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), kPointBit);
    QVERIFY(dlg->isWindowModified());
    QCOMPARE(dlg->CommandAction(CommandId::Undo)->text(), UndoItem("移动脸部位置"));

    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(dlg->Document().Store().FacePointOf(0)->x), int(start.x));
    QCOMPARE(int(dlg->Document().Store().FacePointOf(0)->y), int(start.y));
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), uint8_t(0));
    QVERIFY(!dlg->isWindowModified());
    QVERIFY(!dlg->CommandAction(CommandId::Undo)->isEnabled());

    Keys(*dlg, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(int(dlg->Document().Store().FacePointOf(0)->x), int(moved.x));
    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(int(dlg->Document().Store().FacePointOf(0)->y), int(moved.y));
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), kPointBit);
}

// A replaced face saved, the Replace and the flip undone after the save:
// the next save writes the face's images as they were, because the undo
// flagged them. (Undoing the Replace alone leaves the flip shown and not yet
// replaced, which Save would replace and write, as closing's Yes does.)
void UndoTest::replaceSaveUndoSave() {
    GameWindow dlg(m_game->Folder());
    ClickFace(*dlg, 4);
    const std::vector<uint8_t> original = RecordOnDisk(*m_game, FaceSize::Large, 4);
    dlg->RunCommand(CommandId::FlipLargeV);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    const std::vector<uint8_t> flipped = RecordOnDisk(*m_game, FaceSize::Large, 4);
    QVERIFY(flipped != original);
    QVERIFY(!dlg->CommandAction(CommandId::SaveFiles)->isEnabled());
    ClickFace(*dlg, 9);  // committed steps stay undoable on another face and after the save

    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dlg->Document().CurrentSlot(), 4);  // the undone step's face is shown
    QCOMPARE(dlg->FaceList()->FirstSelected(), 4);
    QCOMPARE(dlg->Document().Store().DirtyFlags(4), kImageBits);
    QVERIFY(dlg->Document().HasUnreplacedEdits());
    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!dlg->Document().HasUnreplacedEdits());
    QCOMPARE(dlg->Document().Store().DirtyFlags(4), kImageBits);
    QVERIFY(dlg->CommandAction(CommandId::SaveFiles)->isEnabled());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QCOMPARE(RecordOnDisk(*m_game, FaceSize::Large, 4), original);
    QVERIFY(m_prompts->messages.empty());
}

// An import is one step over all its faces; undone after another face was
// chosen, every imported face and its thumbnail is as before.
void UndoTest::importFaceChangeUndo() {
    test::TempDir files;
    const std::vector<uint8_t> dark(size_t(kSmallPixelBytes), 7);
    for (int slot : {1, 2, 3}) QVERIFY(WriteBitmapFile(files.Folder() / BatchFileName(slot, FaceSize::Small), dark.data(), BuiltInPalette(), 64, 80));
    GameWindow dlg(m_game->Folder());
    const QImage thumbBefore = Thumbnail(*dlg, 2);
    std::vector<std::vector<uint8_t>> before;
    for (int slot : {1, 2, 3}) before.push_back(dlg->Document().StoredImage(slot, FaceSize::Small));

    guitest::RangeAnswer range(ui::FaceRange{0, 5});
    m_prompts->AnswerFolder(QStringOf(files.Path().string()));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QVERIFY(range.seen);
    QCOMPARE(dlg->Document().Store().DirtyFlags(2), ImageBit(FaceSize::Small));
    QCOMPARE(Label(*dlg, 2), QStringLiteral("[002]*"));
    QCOMPARE(Label(*dlg, 4), QStringLiteral("[004]"));
    QVERIFY(Thumbnail(*dlg, 2) != thumbBefore);
    QCOMPARE(dlg->CommandAction(CommandId::Undo)->text(), UndoItem("批量导入"));

    ClickFace(*dlg, 5);
    Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(dlg->Document().StoredImage(k + 1, FaceSize::Small), before[size_t(k)]);
        QCOMPARE(dlg->Document().Store().DirtyFlags(k + 1), uint8_t(0));
    }
    QCOMPARE(Thumbnail(*dlg, 2), thumbBefore);
    QCOMPARE(Label(*dlg, 2), QStringLiteral("[002]"));
    QCOMPARE(dlg->Document().CurrentSlot(), 5);  // many faces: the shown one stays
    QVERIFY(!dlg->isWindowModified());
}

void UndoTest::switchAsksAboutEdits_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("byCommand");  // else a click in the list
    QTest::newRow("list, yes replaces") << int(MessageResult::Yes) << false;
    QTest::newRow("list, no drops") << int(MessageResult::No) << false;
    QTest::newRow("list, cancel stays") << int(MessageResult::Cancel) << false;
    QTest::newRow("next, cancel stays") << int(MessageResult::Cancel) << true;
    QTest::newRow("next, no drops") << int(MessageResult::No) << true;
}

void UndoTest::switchAsksAboutEdits() {
    QFETCH(int, answer);
    QFETCH(bool, byCommand);
    GameWindow dlg(m_game->Folder());
    ClickFace(*dlg, 5);
    const std::vector<uint8_t> stored = dlg->Document().StoredImage(5, FaceSize::Small);
    dlg->RunCommand(CommandId::FlipSmallH);
    const std::vector<uint8_t> edited = Working(*dlg, FaceSize::Small);
    QVERIFY(edited != stored);
    QVERIFY(dlg->isWindowModified());
    QCOMPARE(Label(*dlg, 5), QStringLiteral("[005]*"));

    m_prompts->AnswerMessage(MessageResult(answer));
    if (byCommand) dlg->RunCommand(CommandId::NextFace);
    else ClickFace(*dlg, 6);
    QCOMPARE(m_prompts->messageTexts(), QStringList{text::ReplaceEditsQuestion()});
    QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNoCancel);

    switch (MessageResult(answer)) {
    case MessageResult::Yes:
        QCOMPARE(dlg->Document().CurrentSlot(), 6);
        QCOMPARE(dlg->Document().Store().DirtyFlags(5), kImageBits);
        QCOMPARE(dlg->Document().StoredImage(5, FaceSize::Small), edited);
        break;
    case MessageResult::No:
        QCOMPARE(dlg->Document().CurrentSlot(), 6);
        QCOMPARE(dlg->Document().Store().DirtyFlags(5), uint8_t(0));
        QCOMPARE(dlg->Document().StoredImage(5, FaceSize::Small), stored);
        QVERIFY(!dlg->isWindowModified());
        // Never lost for good: Ctrl+Z shows the face with its edits again.
        Keys(*dlg, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dlg->Document().CurrentSlot(), 5);
        QCOMPARE(Working(*dlg, FaceSize::Small), edited);
        break;
    default:
        QCOMPARE(dlg->Document().CurrentSlot(), 5);
        QCOMPARE(dlg->FaceList()->FirstSelected(), 5);
        QCOMPARE(Working(*dlg, FaceSize::Small), edited);
        QCOMPARE(dlg->Document().Store().DirtyFlags(5), uint8_t(0));
        break;
    }
}

void UndoTest::commandsKnowWhenTheyApply() {
    GameWindow dlg(m_game->Folder());
    QVERIFY(!dlg->CommandAction(CommandId::SaveFiles)->isEnabled());
    QVERIFY(!dlg->CommandAction(CommandId::Undo)->isEnabled());
    QVERIFY(!dlg->CommandAction(CommandId::Redo)->isEnabled());
    QCOMPARE(dlg->CommandAction(CommandId::Undo)->text(), TranslatedText(FindCommand(CommandId::Undo).text));
    QVERIFY(dlg->CommandAction(CommandId::Replace)->isEnabled());
    QVERIFY(dlg->CommandAction(CommandId::ShowSmall)->isChecked());
    QVERIFY(!dlg->CommandAction(CommandId::ShowLarge)->isChecked());
    QCOMPARE(dlg->CommandAction(CommandId::SaveFiles)->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(dlg->CommandAction(CommandId::ReloadFiles)->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(dlg->CommandAction(CommandId::GotoFace)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(dlg->CommandAction(CommandId::Replace)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowTiny));
    QVERIFY(dlg->CommandAction(CommandId::ShowTiny)->isChecked());
    QVERIFY(!dlg->CommandAction(CommandId::ShowSmall)->isChecked());
    dlg->RunCommand(CommandId::FlipTinyH);  // an edit, for Replace to commit
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));
    QVERIFY(dlg->CommandAction(CommandId::SaveFiles)->isEnabled());
    QCOMPARE(dlg->CommandAction(CommandId::Undo)->text(), UndoItem("替换"));
    Keys(*dlg, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!dlg->Document().Store().IsModified());
    QVERIFY(dlg->CommandAction(CommandId::Undo)->isEnabled());
    // A reopen empties the history.
    Keys(*dlg, Qt::Key_F5, Qt::NoModifier);
    QVERIFY(!dlg->CommandAction(CommandId::Undo)->isEnabled());
    QVERIFY(m_prompts->messages.empty());

    // The list's context menu shows the same states: the mode's check mark.
    bool tinyChecked = false, largeChecked = true;
    tk::SetPopupHandler([&](QMenu& menu, const QPoint&) {
        tinyChecked = tk::FindCommand(&menu, int(CommandId::ShowTiny))->isChecked();
        largeChecked = tk::FindCommand(&menu, int(CommandId::ShowLarge))->isChecked();
        return std::optional<int>();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), dlg->FaceList()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dlg->FaceList(), &event);
    QVERIFY(tinyChecked);
    QVERIFY(!largeChecked);

    // Without a face the face commands are greyed; the display modes still apply.
    test::TempDir empty;
    GameWindow none(empty.Folder());  // the check's message, then an empty list
    for (CommandId id : {CommandId::Replace, CommandId::OpenLarge, CommandId::FlipTinyH, CommandId::ExportCurrent, CommandId::NextFace, CommandId::Undo})
        QVERIFY2(!none->CommandAction(id)->isEnabled(), qPrintable(CommandName(id)));
    QVERIFY(none->CommandAction(CommandId::ShowLarge)->isEnabled());
}

// Edits not yet replaced are pending work too: closing asks, and Yes
// replaces and saves them.
void UndoTest::closingWithEditsNotReplacedAsks() {
    GameWindow dlg(m_game->Folder());
    dlg->RunCommand(CommandId::FlipTinyV);
    const std::vector<uint8_t> edited = Working(*dlg, FaceSize::Tiny);
    QVERIFY(!dlg->Document().Store().IsModified());
    QVERIFY(dlg->isWindowModified());
    m_prompts->AnswerMessage(MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Exit));
    QCOMPARE(m_prompts->messageTexts(), QStringList{QString::fromUtf8("头像文件数据已经被修改过，要先保存修改吗？")});
    QVERIFY(!dlg->isVisible());
    QCOMPARE(RecordOnDisk(*m_game, FaceSize::Tiny, 0), edited);
}

// A face without edits replaced: no step, no mark on the face or the title,
// and closing asks nothing.
void UndoTest::replaceWithoutEditsChangesNothing() {
    GameWindow dlg(m_game->Folder());
    ClickFace(*dlg, 3);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));
    Keys(*dlg, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(dlg->Document().HistoryCount(), 0);
    QVERIFY(!dlg->CommandAction(CommandId::Undo)->isEnabled());
    QCOMPARE(dlg->Document().Store().DirtyFlags(3), uint8_t(0));
    QCOMPARE(Label(*dlg, 3), QStringLiteral("[003]"));
    QVERIFY(!dlg->isWindowModified());
    QVERIFY(!dlg->CommandAction(CommandId::SaveFiles)->isEnabled());
    QVERIFY(!dlg->StatusText().isEmpty());  // says there was nothing to replace
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Exit));
    QVERIFY(m_prompts->messages.empty());
    QVERIFY(!dlg->isVisible());
}

QTEST_MAIN(UndoTest)
#include "test_undo.moc"
