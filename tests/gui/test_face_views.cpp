// The three face views: painting a document's working images through the
// palette, the mask and its blend, the hit test, dragging the face point
// through the document, and the commands the views send.
#include <QApplication>
#include <QContextMenuEvent>
#include <QtTest>
#include <array>
#include <tuple>
#include <vector>

#include "document/FaceDocument.h"
#include "facedata/Bitmap.h"
#include "ui/CFaceWnd.h"
#include "GuiTestSupport.h"
#include "res/resource.h"

using namespace morvex;

namespace {

using Recorder = guitest::CommandRecorder;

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
    return shot.pixel(x + CFaceWnd::kClientEdge, y + CFaceWnd::kClientEdge);
}

QPoint WidgetPos(int clientX, int clientY) {
    return QPoint(clientX + CFaceWnd::kClientEdge, clientY + CFaceWnd::kClientEdge);
}

}  // namespace

class TestFaceViews : public QObject {
    Q_OBJECT

    std::array<uint8_t, kPaletteBytes> m_palette = TestPalette();
    std::vector<uint8_t> m_large = TestImage(FaceSize::Large);
    std::vector<uint8_t> m_small = TestImage(FaceSize::Small);
    // A document without game files: its working images and face 0's point.
    std::unique_ptr<FaceDocument> m_doc;
    Recorder m_recorder;
    std::unique_ptr<CLargeFaceWnd> m_view;

    FacePoint& Point() { return *m_doc->Store().FacePointOf(0); }

private slots:
    void init() {
        m_recorder.ids.clear();
        m_doc = std::make_unique<FaceDocument>();
        QVERIFY(m_doc->Initialize());
        std::copy(m_large.begin(), m_large.end(), m_doc->Store().CurrentImage(FaceSize::Large));
        std::copy(m_small.begin(), m_small.end(), m_doc->Store().CurrentImage(FaceSize::Small));
        Point() = FacePoint{0, 0};
        m_view = std::make_unique<CLargeFaceWnd>(&m_recorder, nullptr);
        m_view->SetDocument(m_doc.get());
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() {
        m_view.reset();
        m_doc.reset();
    }

    void windowsHoldTheirImagesWhole() {
        QCOMPARE(m_view->size(), QSize(244, 244));
        CSmallFaceWnd small(&m_recorder, nullptr);
        CTinyFaceWnd tiny(&m_recorder, nullptr);
        QCOMPARE(small.WindowSize(), QSize(68, 84));
        QCOMPARE(tiny.WindowSize(), QSize(36, 44));
    }

    void smallViewPaintsThroughThePalette() {
        CSmallFaceWnd small(&m_recorder, nullptr);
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
        Point() = FacePoint{78, 57};
        m_view->update();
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
        Point() = FacePoint{20, 10};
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
        QCOMPARE(m_recorder.Count(ID_FACE_POINT_MOVED), 1);
        // Back to the right: the overshoot is not remembered.
        QTest::mouseMove(m_view.get(), start);
        QCOMPARE(int(Point().x), 20);
        QTest::mouseMove(m_view.get(), start + QPoint(100, 100));
        QCOMPARE(int(Point().x), kFacePointMaxX);
        QCOMPARE(int(Point().y), kFacePointMaxY);
        QCOMPARE(m_recorder.Count(ID_FACE_POINT_MOVED), 3);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, start + QPoint(100, 100));
        QVERIFY(!m_view->IsDragging());
        QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
        // Moves after the release change nothing.
        QTest::mouseMove(m_view.get(), start);
        QCOMPARE(m_recorder.Count(ID_FACE_POINT_MOVED), 3);
        // The mask is painted where the point now is.
        const QRgb face = PaletteColour(m_palette, m_large[size_t((57 + 90) * 240 + 78 + 80)]);
        QCOMPARE(qRed(ShownPixel(*m_view, 78 + 80, 57 + 90)), (127 * 255 + 128 * qRed(face) + 127) / 255);
    }

    void leavingEndsTheDragForGood() {
        // Leaving by the leave event, and by a move outside while the button is held.
        for (bool byLeaveEvent : {true, false}) {
            Point() = FacePoint{0, 0};
            m_recorder.ids.clear();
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
            QCOMPARE(m_recorder.Count(ID_FACE_POINT_MOVED), 0);
            QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, start + QPoint(10, 10));
        }
    }

    // At 2x and 3x every image pixel is a crisp block; the mask, its hit test
    // and the drag work in image pixels.
    void zoomShowsBlocksAndMapsTheMouseToImagePixels() {
        for (int zoom : {2, 3}) {
            Point() = FacePoint{20, 10};
            m_recorder.ids.clear();
            m_view->SetZoom(zoom);
            QCOMPARE(m_view->size(), QSize(240 * zoom + 4, 240 * zoom + 4));
            const QImage shot = m_view->grab().toImage();
            const QImage masked = CLargeFaceWnd::ComposeMasked(m_large.data(), m_palette.data(), 20, 10);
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
            QCOMPARE(m_recorder.Count(ID_FACE_POINT_MOVED), 3);
            QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, start);
        }
        m_view->SetZoom(1);
        QCOMPARE(m_view->size(), QSize(244, 244));
    }

    // Hidden, the mask leaves the face's own colours and a press drags nothing.
    void hiddenMaskShowsTheFaceAndDragsNothing() {
        Point() = FacePoint{20, 10};
        m_view->SetMaskShown(false);
        for (QPoint p : {QPoint(0, 0), QPoint(100, 100), QPoint(239, 239)})
            QCOMPARE(QColor(ShownPixel(*m_view, p.x(), p.y())),
                     QColor(PaletteColour(m_palette, m_large[size_t(p.y() * 240 + p.x())])));
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, WidgetPos(100, 100));
        QVERIFY(!m_view->IsDragging());
        QTest::mouseMove(m_view.get(), WidgetPos(110, 110));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, WidgetPos(110, 110));
        QCOMPARE(int(Point().x), 20);
        QVERIFY(m_recorder.ids.empty());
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

    void doubleClickSendsTheOpenCommandOfItsSize() {
        CSmallFaceWnd small(&m_recorder, nullptr);
        CTinyFaceWnd tiny(&m_recorder, nullptr);
        small.show();
        tiny.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tiny));
        QTest::mouseDClick(m_view.get(), Qt::LeftButton, {}, WidgetPos(80, 90));
        QTest::mouseDClick(&small, Qt::LeftButton, {}, WidgetPos(10, 10));
        QTest::mouseDClick(&tiny, Qt::LeftButton, {}, WidgetPos(10, 10));
        QCOMPARE(m_recorder.Count(ID_OPEN_LARGE), 1);
        QCOMPARE(m_recorder.Count(ID_OPEN_SMALL), 1);
        QCOMPARE(m_recorder.Count(ID_OPEN_TINY), 1);
        QVERIFY(!m_view->IsDragging());
    }

    void contextMenusOfferTheirSizesCommands() {
        guitest::ScriptedPrompts prompts;
        CSmallFaceWnd small(&m_recorder, nullptr);
        CTinyFaceWnd tiny(&m_recorder, nullptr);
        const QStringList expected[] = {
            {"打开(&O)...=32775", "-", "竖直翻转(&V)=32848", "水平翻转(&H)=32849"},
            {"打开(&O)...=32788", "-", "竖直翻转(&V)=32842", "水平翻转(&H)=32843", "-", "生成微头像(&T)=32851"},
            {"打开(&O)...=32789", "-", "竖直翻转(&V)=32846", "水平翻转(&H)=32847"},
        };
        QWidget* views[] = {m_view.get(), &small, &tiny};
        const int chosen[] = {ID_FLIP_LARGE_V, ID_MAKE_TINY, 0};
        for (int i = 0; i < 3; ++i) {
            prompts.AnswerPopup(chosen[i]);
            const QPoint at(5, 5);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, views[i]->mapToGlobal(at));
            QApplication::sendEvent(views[i], &event);
            QCOMPARE(prompts.popups.back(), expected[i]);
        }
        // The chosen commands reached the owner; the dismissed popup sent nothing.
        QCOMPARE(m_recorder.ids, (std::vector<int>{ID_FLIP_LARGE_V, ID_MAKE_TINY}));
    }
};

QTEST_MAIN(TestFaceViews)
#include "test_face_views.moc"
