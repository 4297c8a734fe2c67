// Dragging the face-point mask in the main window: each move reaches the
// document once, with one notice and no refresh of the commands' states; a
// face change during the drag ends it, and without a face there is no drag.
#include <QSignalSpy>
#include <QtTest>

#include "GuiTestSupport.h"
#include "app/MainWindow.h"
#include "document/FaceDocument.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;

Q_DECLARE_METATYPE(morvex::FaceChanges)

namespace {

LargeFaceView* LargeView(MainWindow& dlg) { return static_cast<LargeFaceView*>(dlg.ViewFor(FaceSize::Large)); }

// Where a press grabs the mask of the current face: its ellipse's centre.
QPoint MaskCentre(MainWindow& dlg) {
    const FacePoint point = dlg.Document().CurrentFacePoint();
    return QPoint(point.x + 80 + FaceView::kClientEdge, point.y + 90 + FaceView::kClientEdge);
}

}  // namespace

class MaskDragTest : public guitest::WindowTest {
    Q_OBJECT

public:
    MaskDragTest() { qRegisterMetaType<FaceChanges>(); }

private slots:
    void eachMoveReachesTheDocumentOnce();
    void aFaceChangeEndsTheDrag();
    void noFaceNoDrag();
};

void MaskDragTest::eachMoveReachesTheDocumentOnce() {
    GameWindow dlg(m_game->Folder());
    LargeFaceView* large = LargeView(*dlg);
    const QPoint grab = MaskCentre(*dlg);
    QSignalSpy notices(&dlg->Document(), &FaceDocument::changed);
    QTest::mousePress(large, Qt::LeftButton, {}, grab);
    QVERIFY(large->IsDragging());
    const int statesBefore = dlg->CommandStateUpdates();
    constexpr int kMoves = 6;
    for (int step = 1; step <= kMoves; ++step) {
        notices.clear();
        QTest::mouseMove(large, grab + QPoint(step, step));
        QCOMPARE(notices.count(), 1);
        const FaceChanges changes = notices.at(0).at(0).value<FaceChanges>();
        QCOMPARE(changes.Faces().size(), size_t(1));
        QVERIFY(changes.Touches(0, FaceChange::kFacePoint));
    }
    // Only the first move flags the face, which greys Save no longer and marks the title.
    QCOMPARE(dlg->CommandStateUpdates() - statesBefore, 1);
    QVERIFY(dlg->isWindowModified());
    QTest::mouseRelease(large, Qt::LeftButton, {}, grab + QPoint(kMoves, kMoves));
    QCOMPARE(dlg->Document().HistoryCount(), 1);
    QCOMPARE(int(dlg->Document().CurrentFacePoint().x), int(dlg->Document().Store().FacePointOf(0)->x));
}

// The list's selection moves on by the keyboard while the mouse still holds
// the mask: the drag ends there, and later moves leave the new face alone.
void MaskDragTest::aFaceChangeEndsTheDrag() {
    GameWindow dlg(m_game->Folder());
    LargeFaceView* large = LargeView(*dlg);
    dlg->FaceList()->setFocus();
    const FacePoint second = *dlg->Document().Store().FacePointOf(1);
    const QPoint grab = MaskCentre(*dlg);
    QTest::mousePress(large, Qt::LeftButton, {}, grab);
    QTest::mouseMove(large, grab + QPoint(3, 2));
    QTest::keyClick(dlg->FaceList(), Qt::Key_Right);
    QCOMPARE(dlg->Document().CurrentSlot(), 1);
    QVERIFY(!large->IsDragging());
    QCOMPARE(large->cursor().shape(), Qt::ArrowCursor);
    for (int step = 1; step <= 3; ++step) QTest::mouseMove(large, grab + QPoint(3 + 4 * step, 2 + step));
    QTest::mouseRelease(large, Qt::LeftButton, {}, grab + QPoint(15, 5));
    QCOMPARE(dlg->Document().Store().DirtyFlags(1), uint8_t(0));
    QCOMPARE(int(dlg->Document().Store().FacePointOf(1)->x), int(second.x));
    QCOMPARE(int(dlg->Document().Store().FacePointOf(1)->y), int(second.y));
    // Face 0 keeps its move as one step.
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), kPointBit);
    QCOMPARE(dlg->Document().HistoryCount(), 1);
    QCOMPARE(dlg->Document().UndoSlot(), 0);
}

// After a check that found no faces the empty large view still shows a mask;
// dragging it records nothing.
void MaskDragTest::noFaceNoDrag() {
    test::TempDir empty;
    GameWindow dlg(empty.Folder());
    QCOMPARE(m_prompts->messages.size(), size_t(1));  // the file check
    QCOMPARE(dlg->ItemCount(), 0);
    LargeFaceView* large = LargeView(*dlg);
    const QPoint grab = MaskCentre(*dlg);
    QTest::mousePress(large, Qt::LeftButton, {}, grab);
    QVERIFY(!large->IsDragging());
    QTest::mouseMove(large, grab + QPoint(10, 10));
    QTest::mouseRelease(large, Qt::LeftButton, {}, grab + QPoint(10, 10));
    QCOMPARE(dlg->Document().HistoryCount(), 0);
    QVERIFY(!dlg->CommandAction(CommandId::Undo)->isEnabled());
    QVERIFY(!dlg->Document().IsModified());
    QVERIFY(!dlg->isWindowModified());
}

QTEST_MAIN(MaskDragTest)
#include "test_mask_drag.moc"
