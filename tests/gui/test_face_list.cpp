// The face list: labels, the cache hint that decides which thumbnails are
// read and made, navigation, goto, display modes and the context menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "app/MainWindow.h"
#include "app/PathText.h"
#include "ui/FaceListView.h"
#include "ui/GoToDialog.h"
#include "GuiTestSupport.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;

namespace {
// Asks the model for the display text, so a label can be checked for an item that is scrolled out
// of view and was not painted.
QString LabelOf(FaceListView* list, int item) {
    return list->model()->data(list->model()->index(item, 0), Qt::DisplayRole).toString();
}
// A null decoration means the item has no thumbnail at the moment. The tests below count on the
// question itself not making one: the item after the visible range must still answer false.
bool HasImage(FaceListView* list, int item) {
    return !list->model()->data(list->model()->index(item, 0), Qt::DecorationRole).isNull();
}
// Lets the list paint, which is when it sends its cache hint.
void Repaint(FaceListView* list) {
    // repaint() paints before it returns, whereas update() would merely queue a paint. The event
    // round after it delivers whatever the paint has posted, so the model's range can be checked
    // straight away.
    list->viewport()->repaint();
    QCoreApplication::processEvents();
}

// Answers the next goto dialog with a typed text, or cancels it.
void AnswerGoto(const QString& text, bool ok) {
    // Call this before the command that opens the dialog. That command blocks in the dialog's own
    // event loop, and the zero timer fires inside that loop. The text is captured by value because
    // this function has returned by then.
    QTimer::singleShot(0, [text, ok] {
        auto* dialog = qobject_cast<GoToDialog*>(QApplication::activeModalWidget());
        // QFAIL records the failure and returns from this lambda alone; the test that queued it
        // runs on.
        if (!dialog) QFAIL("no goto dialog");
        if (ok) {
            dialog->NumberEdit()->setText(text);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}
}  // namespace

class TestFaceList : public QObject {
    Q_OBJECT
    std::unique_ptr<guitest::GameDir> m_game;
    // Made anew before a test function or data row, so messages, popups and queued answers don't
    // carry over. The game folder above is built once and shared by the whole class.
    std::unique_ptr<guitest::ScriptedPrompts> m_prompts;

private slots:
    void initTestCase() {
        // The settings are redirected before the first window is built, since the windows are
        // created later, inside the tests.
        guitest::UseTemporarySettings();
        m_game = std::make_unique<guitest::GameDir>();
    }
    void init() { m_prompts = std::make_unique<guitest::ScriptedPrompts>(); }
    void cleanup() {
        // Runs after each test and each data row, so a question that nobody scripted fails the
        // test that raised it.
        QCOMPARE(m_prompts->unexpectedQuestions, 0);
        m_prompts.reset();
    }

    // Positions 0 to 785 carry their own number. From 786 on the label is the position plus 14:
    // 786 gives 800 and 835 gives 849, so the labels 786 to 799 do not occur.
    void labelsNameBothSets() {
        GameWindow dlg(m_game->Folder());
        FaceListView* list = dlg->FaceList();
        QCOMPARE(list->ItemCount(), kSlotCount);
        QCOMPARE(LabelOf(list, 0), QStringLiteral("[000]"));
        QCOMPARE(LabelOf(list, 785), QStringLiteral("[785]"));
        QCOMPARE(LabelOf(list, 786), QStringLiteral("[800]"));
        QCOMPARE(LabelOf(list, 835), QStringLiteral("[849]"));
        // Opening a folder selects the first face in the list and makes it the document's current
        // one too. A complete game folder does this without a message.
        QCOMPARE(list->FirstSelected(), 0);
        QCOMPARE(dlg->Document().CurrentSlot(), 0);
        QVERIFY(m_prompts->messages.empty());
    }

    void paintingHintsExactlyTheVisibleItems() {
        GameWindow dlg(m_game->Folder());
        FaceListView* list = dlg->FaceList();
        Repaint(list);
        // The range is a pair of first and last item, both included. With first at 0 it holds
        // second + 1 items, which is the count expected of the thumbnails below.
        const auto visible = list->VisibleRange();
        QCOMPARE(visible.first, 0);
        // The list must be longer than its window. Otherwise visible.second + 1 would not be an
        // item and the check for a missing image would prove nothing.
        QVERIFY(visible.second > 0 && visible.second < kSlotCount - 1);
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailRange(), visible);
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailImages().Count(), visible.second + 1);
        QVERIFY(HasImage(list, visible.second));
        QVERIFY(!HasImage(list, visible.second + 1));
        // Only the hinted slots (and changed images) stay in the cache.
        QVERIFY(dlg->Document().Store().CachedImageCount() <= kFaceSizeCount * (visible.second + 1));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        Repaint(list);
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailRange().second, kSlotCount - 1);
        // Scrolling to the end replaced the range instead of extending it, so the first item has
        // lost its thumbnail.
        QVERIFY(!HasImage(list, 0));
        // The bound uses the thumbnail count here, as the range no longer starts at 0 and its last
        // item says nothing about its length.
        QVERIFY(dlg->Document().Store().CachedImageCount() <= kFaceSizeCount * (dlg->FaceList()->Model()->ThumbnailImages().Count()));
    }

    void hintInsideTheRangeMakesNothingOnePastRebuildsAll() {
        GameWindow dlg(m_game->Folder());
        Repaint(dlg->FaceList());
        const auto [first, last] = dlg->FaceList()->Model()->ThumbnailRange();
        // ThumbnailsMade is a running total, so the test compares differences. The same range and
        // one lying inside it must both leave it unchanged.
        const int made = dlg->FaceList()->Model()->ThumbnailsMade();
        dlg->FaceList()->Model()->LoadThumbnails(first, last);
        dlg->FaceList()->Model()->LoadThumbnails(first + 1, last - 1);
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailsMade(), made);
        dlg->FaceList()->Model()->LoadThumbnails(first, last + 1);
        // One item past the end makes the whole new range again, not just the added item. With a
        // range of 0 to 9, the hint 0 to 10 raises the total by 10 + 1 - 0 = 11 rather than by 1.
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailsMade(), made + (last + 1 - first + 1));
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailRange(), std::make_pair(first, last + 1));
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailImages().Count(), last + 2 - first);
        dlg->FaceList()->Model()->ResetThumbnails();
        // The empty range is (0, -1), so last - first + 1 still gives the right count, 0.
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailRange(), std::make_pair(0, -1));
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailImages().Count(), 0);
    }

    void thumbnailShowsTheSlotsImage() {
        GameWindow dlg(m_game->Folder());
        Repaint(dlg->FaceList());
        const QImage thumbnail = dlg->FaceList()->Model()->ThumbnailImages().Image(3);
        QCOMPARE(thumbnail.size(), QSize(64, 80));
        // The repaint has to come first: it hints slot 3, and making that thumbnail leaves the
        // slot's small image in the store's cache.
        const uint8_t* cached = dlg->Document().Store().CachedImage(3, FaceSize::Small);
        QVERIFY(cached);
        const uint8_t* pal = dlg->Document().Store().Palette();
        // One byte per pixel, 64 to a row, top row first: pixel (5, 10) is byte 10 * 64 + 5 = 645.
        // The byte is an index into the palette.
        const uint8_t index = cached[10 * 64 + 5];
        // A palette entry takes four bytes in the order blue, green, red, so red is read at offset
        // 2 and blue at offset 0.
        QCOMPARE(thumbnail.pixel(5, 10), qRgb(pal[4 * index + 2], pal[4 * index + 1], pal[4 * index]));
    }

    void navigationStopsAtTheEnds_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<CommandId>("command");
        QTest::addColumn<int>("target");
        // At either end the command stays where it is and does not wrap round to the other end.
        QTest::newRow("previous at the first") << 0 << CommandId::PrevFace << 0;
        QTest::newRow("previous") << 10 << CommandId::PrevFace << 9;
        QTest::newRow("next") << 10 << CommandId::NextFace << 11;
        QTest::newRow("next at the last") << kSlotCount - 1 << CommandId::NextFace << kSlotCount - 1;
        QTest::newRow("first") << 400 << CommandId::FirstFace << 0;
        QTest::newRow("last") << 5 << CommandId::LastFace << kSlotCount - 1;
    }
    void navigationStopsAtTheEnds() {
        QFETCH(int, start);
        QFETCH(CommandId, command);
        QFETCH(int, target);
        GameWindow dlg(m_game->Folder());
        FaceListView* list = dlg->FaceList();
        list->SelectAndShow(start);
        // Selecting in the list must already have moved the document, otherwise the command would
        // start from the wrong face.
        QCOMPARE(dlg->Document().CurrentSlot(), start);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, command));
        QCOMPARE(list->FirstSelected(), target);
        QCOMPARE(dlg->Document().CurrentSlot(), target);
        // The target must be scrolled fully into view, not just selected. Going from 400 to 0
        // shows this, as the two are far apart.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(target, 0))));
        // The views show the slot's images.
        const uint8_t* tiny = dlg->Document().CurrentImage(FaceSize::Tiny);
        // The test images are patterned by the record that AddressOf gives, not by list position,
        // so the slot is translated before the expected pixel is worked out.
        QCOMPARE(int(tiny[7]), int(test::PatternPixel(FaceSize::Tiny, dlg->Document().Store().AddressOf(target).record, 7)));
    }

    void withoutSelectionTheCurrentFaceStaysAndCounts() {
        GameWindow dlg(m_game->Folder());
        FaceListView* list = dlg->FaceList();
        list->SelectAndShow(20);
        list->selectionModel()->clearSelection();
        QCOMPARE(list->FirstSelected(), -1);
        QCOMPARE(dlg->Document().CurrentSlot(), 20);
        // With nothing selected, the step counts from the document's current face: 20 leads to 21.
        // Counting from the list's -1 would have led to 0.
        dlg->RunCommand(CommandId::NextFace);
        QCOMPARE(list->FirstSelected(), 21);
        // Goto starts from 0 when nothing is selected.
        list->selectionModel()->clearSelection();
        // Starts at -1 so that a dialog that did not appear can't pass for one showing 0.
        // Capturing it by reference works because RunCommand returns after the dialog has closed.
        int startShown = -1;
        QTimer::singleShot(0, [&startShown] {
            auto* dialog = qobject_cast<GoToDialog*>(QApplication::activeModalWidget());
            if (!dialog) QFAIL("no goto dialog");
            startShown = dialog->NumberEdit()->text().toInt();
            dialog->reject();
        });
        dlg->RunCommand(CommandId::GotoFace);
        QCOMPARE(startShown, 0);
        QCOMPARE(dlg->Document().CurrentSlot(), 21);
    }

    void oneFaceListAndEmptyList() {
        test::GameDirOptions one;
        one.baseRecords = 1;
        one.withExpansion = false;
        // Declared outside the inner block, so the window is destroyed before the folder it has
        // open.
        guitest::GameDir small(one);
        {
            GameWindow dlg(small.Folder());
            // A file of unexpected size is reported in one message, yet its single face is still
            // listed and can be used.
            QCOMPARE(m_prompts->messageTexts(),
                     QStringList{QString::fromUtf8("部分文件格式与预期不符！\n查找目录：") + FolderQString(small.Folder()) +
                                 QString::fromUtf8("，G_FaceL.S9 文件大小与预期不符")});
            QCOMPARE(dlg->ItemCount(), 1);
            for (CommandId command : {CommandId::LastFace, CommandId::NextFace, CommandId::FirstFace, CommandId::PrevFace}) {
                dlg->RunCommand(command);
                QCOMPARE(dlg->FaceList()->FirstSelected(), 0);
            }
        }
        // Drops the message about the small folder, so the count below covers the empty folder
        // alone.
        m_prompts->Clear();
        test::TempDir empty;
        GameWindow dlg(empty.Folder());
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
        QCOMPARE(dlg->ItemCount(), 0);
        // No answer is queued for GotoFace, so with an empty list it has to return without opening
        // its dialog.
        for (CommandId command : {CommandId::NextFace, CommandId::LastFace, CommandId::GotoFace}) dlg->RunCommand(command);
        QCOMPARE(dlg->FaceList()->FirstSelected(), -1);
        // The display mode still switches.
        dlg->RunCommand(CommandId::ShowTiny);
        QCOMPARE(dlg->DisplayMode(), FaceSize::Tiny);
    }

    // A typed number is the label the list shows: 800 is the face labelled
    // [800] at position 786, and 814 the one at position 800.
    void gotoTakesLabels() {
        GameWindow dlg(m_game->Folder());
        AnswerGoto(QStringLiteral("800"), true);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::GotoFace));
        QCOMPARE(dlg->FaceList()->FirstSelected(), 786);
        QCOMPARE(dlg->Document().CurrentSlot(), 786);
        QCOMPARE(LabelOf(dlg->FaceList(), 786), QStringLiteral("[800]"));
        // An answer serves one dialog, so a new one is queued before each goto. Here 814 - 14
        // gives position 800.
        AnswerGoto(QStringLiteral("814"), true);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::GotoFace));
        QCOMPARE(dlg->Document().CurrentSlot(), 800);
        QCOMPARE(LabelOf(dlg->FaceList(), 800), QStringLiteral("[814]"));
        AnswerGoto(QString(), false);
        dlg->RunCommand(CommandId::GotoFace);
        QCOMPARE(dlg->Document().CurrentSlot(), 800);
    }

    void displayModeSwitchesThumbnailsOnlyWhenItChanges() {
        GameWindow dlg(m_game->Folder());
        Repaint(dlg->FaceList());
        const ThumbnailList* before = &dlg->FaceList()->Model()->ThumbnailImages();
        const int made = dlg->FaceList()->Model()->ThumbnailsMade();
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowSmall));
        // The same address and an unchanged total show that choosing the mode already in use
        // neither replaces the thumbnail list nor makes images again.
        QCOMPARE(&dlg->FaceList()->Model()->ThumbnailImages(), before);
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailsMade(), made);
        // An edit not yet committed survives the switch: the face is not loaded again.
        dlg->FaceList()->SelectAndShow(5);
        // The document hands out a const pointer to its image, so the edit is prepared in a copy
        // and given back through EditCurrentImage.
        std::vector<uint8_t> small(dlg->Document().CurrentImage(FaceSize::Small),
                                   dlg->Document().CurrentImage(FaceSize::Small) + kSmallPixelBytes);
        // Adding 1 in a byte changes it whatever it was, as 255 wraps to 0. The edited value
        // therefore differs from the loaded one, and a reload would show.
        small[0] = uint8_t(small[0] + 1);
        const uint8_t edited = small[0];
        QVERIFY(dlg->Document().EditCurrentImage(FaceSize::Small, small.data(), QStringLiteral("edit")));
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowLarge));
        QCOMPARE(dlg->DisplayMode(), FaceSize::Large);
        QCOMPARE(dlg->FaceList()->FirstSelected(), 5);
        QCOMPARE(dlg->Document().CurrentImage(FaceSize::Small)[0], edited);
        // The new image size applies as soon as the mode changes; the images themselves are made
        // by the repaint that follows.
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailImages().ImageSize(), QSize(240, 240));
        Repaint(dlg->FaceList());
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailImages().Image(0).size(), QSize(240, 240));
        QCOMPARE(dlg->Document().CurrentSlot(), 5);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ShowTiny));
        Repaint(dlg->FaceList());
        QCOMPARE(dlg->FaceList()->Model()->ThumbnailImages().Image(0).size(), QSize(32, 40));
    }

    void contextMenuOffersBrowseDisplayAndBatch() {
        GameWindow dlg(m_game->Folder());
        FaceListView* list = dlg->FaceList();
        // The answer is queued first because sendEvent delivers the event directly: the menu has
        // been shown and answered by the time it returns.
        m_prompts->AnswerPopup(CommandId::NextFace);
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        // In this notation "text>" opens a submenu and "<" closes it, "-" is a separator, and
        // "text=Name" is an item with the command it runs.
        const QStringList expected = {
            "浏览选择>", "前一张(&P)=PrevFace", "后一张(&N)=NextFace", "第一张(&F)=FirstFace", "最末张(&L)=LastFace",
            "转到(&G)...=GotoFace", "<", "-", "显示方式>", "大头像(&L)=ShowLarge", "小头像(&S)=ShowSmall", "微头像(&T)=ShowTiny", "<",
            "-", "批量导入小头像(&I)...=ImportBatch", "导出小头像(&E)>", "当前头像(&C)=ExportCurrent", "全部头像(&A)=ExportAll",
            "范围(&G)...=ExportRange", "选中的头像(&S)=ExportSelected", "-",
            "导出为BMP位图(&B)=ExportAsBitmap", "导出为PNG图片(&N)=ExportAsPng", "<", "导出头像包(&K)...=ExportPack"};
        QCOMPARE(m_prompts->popups.back(), expected);
        // The chosen NextFace really ran: the selection moved from 0 to 1.
        QCOMPARE(list->FirstSelected(), 1);
    }

    // Ctrl and Shift with the mouse and Shift with the arrows select several
    // faces; the face moved to is the one shown, a face taken out with Ctrl
    // leaves the shown face alone, and a plain click selects one face again.
    // The export of the selection follows it.
    void severalFacesAreSelectedWithCtrlAndShift() {
        GameWindow dlg(m_game->Folder());
        FaceListView* list = dlg->FaceList();
        auto click = [list](int item, Qt::KeyboardModifiers modifiers) {
            // The click lands in the middle of the item as laid out, so the item must be in view
            // for the mouse to reach it.
            const QRect rect = list->visualRect(list->model()->index(item, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
            QCoreApplication::processEvents();
        };
        auto key = [list](Qt::Key which, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(list, which, modifiers);
            QCoreApplication::processEvents();
        };
        QAction* exportSelected = guitest::MenuAction(*dlg, CommandId::ExportSelected);
        QVERIFY(exportSelected);

        click(3, Qt::NoModifier);
        QCOMPARE(list->SelectedItems(), (std::vector<int>{3}));
        QCOMPARE(dlg->Document().CurrentSlot(), 3);
        click(6, Qt::ControlModifier);
        QCOMPARE(list->SelectedItems(), (std::vector<int>{3, 6}));
        QCOMPARE(dlg->Document().CurrentSlot(), 6);
        // Shift selects from the last clicked face, 6, through 9. Face 3 was picked before that
        // range began and stays.
        click(9, Qt::ShiftModifier);
        QCOMPARE(list->SelectedItems(), (std::vector<int>{3, 6, 7, 8, 9}));
        QCOMPARE(dlg->Document().CurrentSlot(), 9);
        key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(list->SelectedItems(), (std::vector<int>{3, 6, 7, 8, 9, 10}));
        QCOMPARE(dlg->Document().CurrentSlot(), 10);
        // Shift with the left arrow shrinks the same range from its far end, so 10 drops out while
        // 6 remains the anchor.
        key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(list->SelectedItems(), (std::vector<int>{3, 6, 7, 8, 9}));
        QCOMPARE(dlg->Document().CurrentSlot(), 9);
        click(7, Qt::ControlModifier);  // taken out: 9 stays shown
        QCOMPARE(list->SelectedItems(), (std::vector<int>{3, 6, 8, 9}));
        QCOMPARE(dlg->Document().CurrentSlot(), 9);
        QVERIFY(exportSelected->isEnabled());

        click(20, Qt::NoModifier);
        QCOMPARE(list->SelectedItems(), (std::vector<int>{20}));
        QCOMPARE(dlg->Document().CurrentSlot(), 20);
        key(Qt::Key_Right, Qt::NoModifier);
        QCOMPARE(list->SelectedItems(), (std::vector<int>{21}));
        QCOMPARE(dlg->Document().CurrentSlot(), 21);

        list->selectionModel()->clearSelection();
        QCoreApplication::processEvents();
        // The export follows the selection and not the current face: it is disabled although face
        // 21 is still shown.
        QVERIFY(!exportSelected->isEnabled());
        QCOMPARE(dlg->Document().CurrentSlot(), 21);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests.
QTEST_MAIN(TestFaceList)
#include "test_face_list.moc"
