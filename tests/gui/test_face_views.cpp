// The three face views: painting a document's working images through the
// palette, the mask and its blend, the hit test, dragging the face point
// through the document (each move once), and what the views announce.
#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QtTest>
#include <array>
#include <tuple>
#include <vector>

#include "document/FaceDocument.h"
#include "facedata/Bitmap.h"
#include "ui/FaceView.h"
#include "GuiTestSupport.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;

namespace {

// The palette the document paints with: the built-in one.
std::array<uint8_t, kPaletteBytes> TestPalette() {
    std::array<uint8_t, kPaletteBytes> palette{};
    std::copy(BuiltInPalette(), BuiltInPalette() + kPaletteBytes, palette.begin());
    return palette;
}

std::vector<uint8_t> TestImage(FaceSize size) {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t((i * 37 + i / 240) & 0xFF);
    return image;
}

QRgb PaletteColour(const std::array<uint8_t, kPaletteBytes>& palette, uint8_t index) {
    return qRgb(palette[4 * index + 2], palette[4 * index + 1], palette[4 * index]);
}

// A view's image pixel as painted on screen, past the 2-pixel client edge.
QRgb ShownPixel(QWidget& view, int x, int y) {
    const QImage shot = view.grab().toImage();
    return shot.pixel(x + FaceView::kClientEdge, y + FaceView::kClientEdge);
}

QPoint WidgetPos(int clientX, int clientY) {
    return QPoint(clientX + FaceView::kClientEdge, clientY + FaceView::kClientEdge);
}

}  // namespace

class TestFaceViews : public QObject {
    Q_OBJECT

    std::array<uint8_t, kPaletteBytes> m_palette = TestPalette();
    std::vector<uint8_t> m_large = TestImage(FaceSize::Large);
    std::vector<uint8_t> m_small = TestImage(FaceSize::Small);
    test::TempDir m_game;
    // A document on the game folder: face 0 current, with the test images as its working images.
    std::unique_ptr<FaceDocument> m_doc;
    // The document's notices that moved face 0's point: one per drag move.
    int m_pointMoves = 0;
    std::unique_ptr<LargeFaceView> m_view;

    FacePoint Point() const { return m_doc->CurrentFacePoint(); }
    // Puts face 0's point at (x, y) as a drag does.
    void SetPoint(int x, int y) {
        m_doc->BeginPointDrag();
        m_doc->DragPointTo(x, y);
        m_doc->EndPointDrag();
        m_view->update();
        m_pointMoves = 0;
    }

private slots:
    void initTestCase() { test::MakeGameDir(m_game.Path()); }
    void init() {
        m_doc = std::make_unique<FaceDocument>();
        QVERIFY(m_doc->Initialize());
        QVERIFY(m_doc->Open(m_game.Folder()).opened);
        QVERIFY(m_doc->EditCurrentImage(FaceSize::Large, m_large.data(), QStringLiteral("large")));
        QVERIFY(m_doc->EditCurrentImage(FaceSize::Small, m_small.data(), QStringLiteral("small")));
        connect(m_doc.get(), &FaceDocument::changed, this, [this](const FaceChanges& changes) {
            if (changes.Touches(0, FaceChange::kFacePoint)) ++m_pointMoves;
        });
        m_view = std::make_unique<LargeFaceView>(nullptr);
        m_view->SetDocument(m_doc.get());
        SetPoint(0, 0);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() {
        m_view.reset();
        m_doc.reset();
    }

    void windowsHoldTheirImagesWhole() {
        QCOMPARE(m_view->size(), QSize(244, 244));
        SmallFaceView small(nullptr);
        TinyFaceView tiny(nullptr);
        QCOMPARE(small.WindowSize(), QSize(68, 84));
        QCOMPARE(tiny.WindowSize(), QSize(36, 44));
    }

    void smallViewPaintsThroughThePalette() {
        SmallFaceView small(nullptr);
        small.SetDocument(m_doc.get());
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        for (QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(17, 41), QPoint(63, 79)})
            QCOMPARE(ShownPixel(small, p.x(), p.y()), PaletteColour(m_palette, m_small[size_t(p.y() * 64 + p.x())]));
    }

    // out = (127 * mask + 128 * face + 127) / 255 per channel, mask 255 inside
    // the ellipse or the painted bar and 0 elsewhere.
    void maskPixelsFollowTheBlend_data() {
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("py");
        QTest::addColumn<bool>("inMask");
        // Face point (78, 57): ellipse (78, 57)-(238, 237), painted bar (108, 217)-(207, 237).
        QTest::newRow("ellipse centre") << 78 + 80 << 57 + 90 << true;
        QTest::newRow("bounding-box corner") << 78 << 57 << false;
        QTest::newRow("ellipse top") << 78 + 79 << 57 << true;
        QTest::newRow("above the ellipse") << 78 + 79 << 56 << false;
        QTest::newRow("last painted bar column") << 78 + 128 << 57 + 170 << true;
        QTest::newRow("column after the painted bar") << 78 + 129 << 57 + 170 << false;
        QTest::newRow("first bar column") << 78 + 30 << 57 + 179 << true;
        QTest::newRow("left of the bar") << 78 + 29 << 57 + 179 << false;
        QTest::newRow("far corner") << 239 << 239 << false;
    }
    void maskPixelsFollowTheBlend() {
        QFETCH(int, px);
        QFETCH(int, py);
        QFETCH(bool, inMask);
        SetPoint(78, 57);
        const QRgb face = PaletteColour(m_palette, m_large[size_t(py * 240 + px)]);
        const int m = inMask ? 255 : 0;
        const QRgb expected = qRgb((127 * m + 128 * qRed(face) + 127) / 255, (127 * m + 128 * qGreen(face) + 127) / 255,
                                   (127 * m + 128 * qBlue(face) + 127) / 255);
        QCOMPARE(QColor(ShownPixel(*m_view, px, py)), QColor(expected));
    }

    void hitTest_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("hit");
        QTest::newRow("grabbable bar column past the painted one") << 129 << 170 << true;
        QTest::newRow("right of the bar") << 130 << 170 << false;
        QTest::newRow("centre") << 80 << 90 << true;
        QTest::newRow("corner") << 0 << 0 << false;
        QTest::newRow("ellipse left edge") << 0 << 90 << true;
        QTest::newRow("ellipse bottom edge") << 80 << 180 << true;
        QTest::newRow("below the bar") << 60 << 180 << false;
    }
    void hitTest() {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, hit);
        SetPoint(20, 10);
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, WidgetPos(20 + dx, 10 + dy));
        QCOMPARE(m_view->IsDragging(), hit);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, WidgetPos(20 + dx, 10 + dy));
        QVERIFY(!m_view->IsDragging());
    }

    void dragClampsAndFlagsEveryMove() {
        const QPoint start = WidgetPos(80, 90);
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, start);
        QVERIFY(m_view->IsDragging());
        QCOMPARE(m_view->cursor().shape(), Qt::CrossCursor);
        // 20 pixels left of a mask already at x 0: clamped, but still reported.
        QTest::mouseMove(m_view.get(), start - QPoint(20, 0));
        QCOMPARE(int(Point().x), 0);
        QCOMPARE(m_pointMoves, 1);
        // Back to the right: the overshoot is not remembered.
        QTest::mouseMove(m_view.get(), start);
        QCOMPARE(int(Point().x), 20);
        QTest::mouseMove(m_view.get(), start + QPoint(100, 100));
        QCOMPARE(int(Point().x), kFacePointMaxX);
        QCOMPARE(int(Point().y), kFacePointMaxY);
        QCOMPARE(m_pointMoves, 3);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, start + QPoint(100, 100));
        QVERIFY(!m_view->IsDragging());
        QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
        // Moves after the release change nothing.
        QTest::mouseMove(m_view.get(), start);
        QCOMPARE(m_pointMoves, 3);
        // The mask is painted where the point now is.
        const QRgb face = PaletteColour(m_palette, m_large[size_t((57 + 90) * 240 + 78 + 80)]);
        QCOMPARE(qRed(ShownPixel(*m_view, 78 + 80, 57 + 90)), (127 * 255 + 128 * qRed(face) + 127) / 255);
    }

    void leavingEndsTheDragForGood() {
        // Leaving by the leave event, and by a move outside while the button is held.
        for (bool byLeaveEvent : {true, false}) {
            SetPoint(0, 0);
            const QPoint start = WidgetPos(80, 90);
            QTest::mousePress(m_view.get(), Qt::LeftButton, {}, start);
            QVERIFY(m_view->IsDragging());
            if (byLeaveEvent) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(m_view.get(), &leave);
            } else {
                QTest::mouseMove(m_view.get(), QPoint(-5, 90));
            }
            QVERIFY(!m_view->IsDragging());
            QTest::mouseMove(m_view.get(), start + QPoint(10, 10));
            QCOMPARE(int(Point().x), 0);
            QCOMPARE(m_pointMoves, 0);
            QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, start + QPoint(10, 10));
        }
    }

    // At 2x and 3x every image pixel is a crisp block; the mask, its hit test
    // and the drag work in image pixels.
    void zoomShowsBlocksAndMapsTheMouseToImagePixels() {
        for (int zoom : {2, 3}) {
            SetPoint(20, 10);
            m_view->SetZoom(zoom);
            QCOMPARE(m_view->size(), QSize(240 * zoom + 4, 240 * zoom + 4));
            const QImage shot = m_view->grab().toImage();
            const QImage masked = LargeFaceView::ComposeMasked(m_large.data(), m_palette.data(), 20, 10);
            for (QPoint p : {QPoint(0, 0), QPoint(100, 100), QPoint(20 + 80, 10 + 90), QPoint(239, 239)})
                for (int sy = 0; sy < zoom; ++sy)
                    for (int sx = 0; sx < zoom; ++sx)
                        QCOMPARE(QColor(shot.pixel(2 + p.x() * zoom + sx, 2 + p.y() * zoom + sy)),
                                 QColor(masked.pixel(p)));
            // The hit test's edges, pressed on the last screen pixel of each image pixel.
            auto at = [zoom](int x, int y) { return QPoint(2 + x * zoom + zoom - 1, 2 + y * zoom + zoom - 1); };
            for (auto [dx, dy, hit] : {std::tuple{129, 170, true}, std::tuple{130, 170, false},
                                       std::tuple{80, 90, true}, std::tuple{0, 0, false}}) {
                QTest::mousePress(m_view.get(), Qt::LeftButton, {}, at(20 + dx, 10 + dy));
                QCOMPARE(m_view->IsDragging(), hit);
                QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, at(20 + dx, 10 + dy));
            }
            // A drag of 10 image pixels moves the mask by 10; less than a pixel by nothing.
            const QPoint start = at(100, 100) - QPoint(zoom - 1, zoom - 1);  // first screen pixel
            QTest::mousePress(m_view.get(), Qt::LeftButton, {}, start);
            QTest::mouseMove(m_view.get(), start + QPoint(10 * zoom, 5 * zoom));
            QCOMPARE(int(Point().x), 30);
            QCOMPARE(int(Point().y), 15);
            QTest::mouseMove(m_view.get(), start + QPoint(10 * zoom - 1, 5 * zoom));
            QCOMPARE(int(Point().x), 29);
            QTest::mouseMove(m_view.get(), start + QPoint(10 * zoom - 1, 5 * zoom - 1));
            QCOMPARE(int(Point().y), 14);
            QCOMPARE(m_pointMoves, 3);
            QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, start);
        }
        m_view->SetZoom(1);
        QCOMPARE(m_view->size(), QSize(244, 244));
    }

    // Hidden, the mask leaves the face's own colours and a press drags nothing.
    void hiddenMaskShowsTheFaceAndDragsNothing() {
        SetPoint(20, 10);
        m_view->SetMaskShown(false);
        for (QPoint p : {QPoint(0, 0), QPoint(100, 100), QPoint(239, 239)})
            QCOMPARE(QColor(ShownPixel(*m_view, p.x(), p.y())),
                     QColor(PaletteColour(m_palette, m_large[size_t(p.y() * 240 + p.x())])));
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, WidgetPos(100, 100));
        QVERIFY(!m_view->IsDragging());
        QTest::mouseMove(m_view.get(), WidgetPos(110, 110));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, WidgetPos(110, 110));
        QCOMPARE(int(Point().x), 20);
        QCOMPARE(m_pointMoves, 0);
        // Switched on again, the mask is back and grabbable.
        m_view->SetMaskShown(true);
        const QRgb face = PaletteColour(m_palette, m_large[size_t(100 * 240 + 100)]);
        QCOMPARE(qRed(ShownPixel(*m_view, 100, 100)), (127 * 255 + 128 * qRed(face) + 127) / 255);
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, WidgetPos(100, 100));
        QVERIFY(m_view->IsDragging());
        // Hiding it in the middle of a drag ends the drag.
        m_view->SetMaskShown(false);
        QVERIFY(!m_view->IsDragging());
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, WidgetPos(100, 100));
    }

    void doubleClickAsksToOpenAFileOfItsSize() {
        SmallFaceView small(nullptr);
        TinyFaceView tiny(nullptr);
        small.show();
        tiny.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tiny));
        FaceView* views[] = {m_view.get(), &small, &tiny};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (FaceView* view : views) spies.push_back(std::make_unique<QSignalSpy>(view, &FaceView::openRequested));
        QTest::mouseDClick(m_view.get(), Qt::LeftButton, {}, WidgetPos(80, 90));
        QTest::mouseDClick(&small, Qt::LeftButton, {}, WidgetPos(10, 10));
        QTest::mouseDClick(&tiny, Qt::LeftButton, {}, WidgetPos(10, 10));
        for (FaceSize size : kAllFaceSizes) {
            QCOMPARE(spies[size_t(SizeIndex(size))]->count(), 1);
            QCOMPARE(spies[size_t(SizeIndex(size))]->at(0).at(0).value<FaceSize>(), size);
        }
        QVERIFY(!m_view->IsDragging());
    }

    // A right-click asks for the size's context menu at the screen point (the
    // menus' items: test_edit_commands).
    void rightClickAsksForTheSizesContextMenu() {
        TinyFaceView tiny(nullptr);
        QSignalSpy spy(&tiny, &FaceView::contextMenuRequested);
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, QPoint(300, 200));
        QApplication::sendEvent(&tiny, &event);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<FaceSize>(), FaceSize::Tiny);
        QCOMPARE(spy.at(0).at(1).toPoint(), QPoint(300, 200));
    }
};

QTEST_MAIN(TestFaceViews)
#include "test_face_views.moc"
