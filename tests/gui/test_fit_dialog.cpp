// The fitting dialog and the open dialog before it: cover keeps its frame
// inside the picture and the whole frame in view, centre and reset with the
// zoom shown, what the dialog names (the face, the size, the picture, an
// enlargement), a layout that stays put between sizes, the dither strength,
// the background from the game's palette or any, the choices kept for the
// next picture and the next session; the open dialog starts on every
// picture and keeps the filter chosen last.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>
#include <array>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "PictureFixtures.h"
#include "app/EditorApplication.h"
#include "app/MainWindow.h"
#include "app/OpenPicture.h"
#include "app/PathText.h"
#include "app/Settings.h"
#include "facedata/Bitmap.h"
#include "picture/FaceMapping.h"
#include "picture/OpenFacePicture.h"
#include "ui/FitDialog.h"
#include "ui/PaletteGrid.h"
#include "ui/FaceListModel.h"
#include "toolkit/Translation.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using morvex::guitest::GameWindow;

namespace {

// Bright colours only, so that any bar of the black background shows.
const std::vector<std::array<uint8_t, 3>> kBright = {{230, 90, 60}, {240, 200, 70}, {90, 200, 230}, {200, 120, 220}};

// A GIF of width x height in the bright colours, in diagonal stripes.
QString WriteBrightGif(const test::TempDir& dir, const std::string& name, int width, int height) {
    test::WriteBytes(dir.Path() / name, test::LzwGif(width, height, kBright, [](int x, int y) { return (x + y) / 7 % 4; }));
    return QStringOf(dir.Folder() / name);
}

// A picture opened as the dialog needs it.
std::unique_ptr<picture::FittingPicture> Prepared(const QString& path) {
    picture::OpenedFacePicture opened = picture::OpenFacePicture(PathOf(path), std::nullopt);
    picture::DecodeFailure failure;
    if (!opened.picture || !opened.picture->PreparePreview(&failure)) qFatal("cannot prepare the picture");
    return std::move(opened.picture);
}

void Show(QWidget& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) qWarning("dialog not exposed");
    QApplication::processEvents();
}

void SendMouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

void Drag(FitSourceView* view, QPointF by) {
    const QPointF from = view->FrameRect().center();
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, from + by, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

void Wheel(FitSourceView* view, int notches) {
    const QPointF at = view->rect().center();
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

FitFrame FrameOf(const FitDialog& dialog, FaceSize size) {
    return ComputeFitFrame(dialog.Picture().Width(), dialog.Picture().Height(), FaceWidth(size), FaceHeight(size),
                           dialog.Options(size));
}

// The darkest pixel of the 1:1 result, by its brightest channel.
int DarkestPixel(const FacePreview* view) {
    const QImage& image = view->Image();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min(darkest, std::max({c.red(), c.green(), c.blue()}));
        }
    return darkest;
}

bool Within(const QRectF& inner, const QRectF& outer) { return outer.adjusted(-0.01, -0.01, 0.01, 0.01).contains(inner); }

std::vector<uint8_t> Current(MainWindow& dlg, FaceSize size) {
    const uint8_t* image = dlg.Document().CurrentImage(size);
    return std::vector<uint8_t>(image, image + FacePixelBytes(size));
}

std::vector<uint8_t> Mapped(const QString& path, FaceSize size, const FitOptions& options) {
    std::vector<uint8_t> image;
    picture::DecodeFailure failure;
    if (!Prepared(path)->MapFace(size, options, &image, &failure)) qFatal("cannot map");
    return image;
}

void PickPaletteEntry(FitDialog& dialog, int index) {
    PaletteGrid* grid = dialog.BackgroundPalette();
    const QPointF at = grid->CellRect(index).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grid, &release);
}

// The geometry of each part of the dialog, to compare.
QList<QRect> Places(const FitDialog& dialog) {
    QList<QRect> places{dialog.rect()};
    for (const QWidget* part : dialog.findChildren<QWidget*>())
        if (part->isVisible()) places << QRect(part->mapTo(&dialog, QPoint(0, 0)), part->size());
    return places;
}

}  // namespace

class FitDialogTest : public guitest::WindowTest {
    Q_OBJECT
private slots:
    void frameStaysInPictureAndInView_data();
    void frameStaysInPictureAndInView();
    void centreResetAndZoomShown();
    void draftWhileDraggingFullOnRelease();
    void namesFaceSizeAndPicture_data();
    void namesFaceSizeAndPicture();
    void layoutStaysPutBetweenSizes();
    void ditherStrength();
    void backgroundFromThePaletteOrAny();
    void choicesKeptForTheNextPictureAndSession();
    void openDialogStartsOnEveryPictureAndKeepsTheFilter();
    void fittingPicture();
};

// Steps on the frame: "w-4" turns the wheel four notches down, "d0,300"
// drags by (0, 300) view pixels, "contain" and "cover" choose the fit.
// After every step the whole frame is in view; in cover it lies inside the
// picture (zoom at least 1) and the result has no bar of background. At the
// end a drag along the free axis moves the frame.
void FitDialogTest::frameStaysInPictureAndInView_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QPointF>("freeDrag");
    QTest::newRow("portrait, wheel down four times") << 300 << 500 << QStringList{"w-4"} << QPointF(0, 20);
    QTest::newRow("landscape, wheel down, dragged far") << 600 << 300 << QStringList{"w-3", "d900,0", "d0,900"}
                                                        << QPointF(-20, 0);
    QTest::newRow("zoomed in, dragged past every edge")
        << 400 << 400 << QStringList{"w5", "d-900,-900", "d900,900", "w-2"} << QPointF(-20, -20);
    QTest::newRow("contain, zoomed out, back to cover")
        << 300 << 500 << QStringList{"contain", "w-6", "d300,0", "cover"} << QPointF(0, 20);
    QTest::newRow("contain zoomed out far, frame dragged away")
        << 600 << 300 << QStringList{"contain", "w-20", "d-400,200"} << QPointF(20, 0);
}

void FitDialogTest::frameStaysInPictureAndInView() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QStringList, steps);
    QFETCH(QPointF, freeDrag);
    test::TempDir files;
    const auto picture = Prepared(WriteBrightGif(files, "photo.gif", width, height));
    FitDialog dialog(*picture, {FaceSize::Large}, FitSubject{"[000]", "photo.gif"}, FitOptions{}, nullptr);
    Show(dialog);
    FitSourceView* view = dialog.SourceView();
    for (const QString& step : steps) {
        if (step == "contain" || step == "cover") {
            dialog.FitChoice()->setCurrentIndex(step == "contain" ? 1 : 0);
        } else if (step.startsWith('w')) {
            Wheel(view, step.mid(1).toInt());
        } else {
            const QStringList by = step.mid(1).split(',');
            Drag(view, QPointF(by[0].toDouble(), by[1].toDouble()));
        }
        const FitOptions options = dialog.Options(FaceSize::Large);
        QVERIFY2(Within(view->FrameRect(), view->rect()), qPrintable(step));
        if (options.fit == FitMode::Cover) {
            const FitFrame frame = FrameOf(dialog, FaceSize::Large);
            QVERIFY2(options.zoom >= 1.0, qPrintable(step));
            QVERIFY2(Within(QRectF(frame.x, frame.y, frame.width, frame.height), QRectF(0, 0, width, height)),
                     qPrintable(step));
            QVERIFY2(DarkestPixel(dialog.ActualView()) > 50, qPrintable(step));
        }
    }
    // The frame follows the hand, in picture pixels (the view may refit it once the drag ends).
    const FitFrame before = FrameOf(dialog, FaceSize::Large);
    const double scale = view->Scale();
    Drag(view, freeDrag);
    const FitFrame after = FrameOf(dialog, FaceSize::Large);
    const QPointF moved = QPointF(after.x - before.x, after.y - before.y) / scale;
    QVERIFY2(std::abs(moved.x() - freeDrag.x()) < 0.01 && std::abs(moved.y() - freeDrag.y()) < 0.01,
             qPrintable(QStringLiteral("moved by %1,%2").arg(moved.x()).arg(moved.y())));
}

// While the frame is dragged the preview is the quick draft mapping; the
// release, with the frame where the drag left it, shows the full one.
void FitDialogTest::draftWhileDraggingFullOnRelease() {
    test::TempDir files;
    const auto picture = Prepared(WriteBrightGif(files, "wide.gif", 800, 400));
    FitDialog dialog(*picture, {FaceSize::Large}, FitSubject{"[000]", "wide.gif"}, FitOptions{}, nullptr);
    Show(dialog);
    FitSourceView* view = dialog.SourceView();
    const QPointF from = view->FrameRect().center(), to = from + QPointF(30, 0);
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, to, Qt::LeftButton);
    QVERIFY(view->IsDragging());
    const QImage dragging = dialog.ActualView()->Image();
    const FitOptions moved = dialog.Options(FaceSize::Large);
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCOMPARE(dialog.Options(FaceSize::Large).offsetX, moved.offsetX);
    const QImage released = dialog.ActualView()->Image();
    QCOMPARE(released.size(), dragging.size());
    QVERIFY(released != dragging);
}

// 居中 centres the frame at its zoom, 重置 puts it back as it started; the
// zoom is shown as a percentage with the frame's size in picture pixels.
void FitDialogTest::centreResetAndZoomShown() {
    test::TempDir files;
    const auto picture = Prepared(WriteBrightGif(files, "wide.gif", 800, 400));
    FitDialog dialog(*picture, {FaceSize::Large}, FitSubject{"[000]", "wide.gif"}, FitOptions{}, nullptr);
    Show(dialog);
    const QString zoomText = FitDialog::tr("%1% · 取景框 %2×%3 像素");
    QCOMPARE(dialog.ZoomText()->text(), zoomText.arg(100).arg(400).arg(400));
    Wheel(dialog.SourceView(), 3);  // 1.1 cubed
    Drag(dialog.SourceView(), QPointF(60, 30));
    const FitOptions moved = dialog.Options(FaceSize::Large);
    QVERIFY(moved.offsetX > 0 && moved.offsetY > 0);
    QCOMPARE(dialog.ZoomText()->text(), zoomText.arg(133).arg(301).arg(301));

    QTest::mouseClick(dialog.CentreButton(), Qt::LeftButton);
    FitOptions options = dialog.Options(FaceSize::Large);
    QCOMPARE(options.zoom, moved.zoom);
    QCOMPARE(options.offsetX, 0.0);
    QCOMPARE(options.offsetY, 0.0);
    QCOMPARE(dialog.SourceView()->FrameRect().center(), dialog.SourceView()->PictureRect().center());

    Drag(dialog.SourceView(), QPointF(-40, 0));
    QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
    options = dialog.Options(FaceSize::Large);
    QCOMPARE(options.zoom, 1.0);
    QCOMPARE(options.offsetX, 0.0);
    QCOMPARE(options.offsetY, 0.0);
    QCOMPARE(dialog.ZoomText()->text(), zoomText.arg(100).arg(400).arg(400));
    QCOMPARE(dialog.PreviewedOptions().zoom, 1.0);
}

// Opened through the window into face 12: the face, the size and the picture
// are named, and a picture the frame enlarges says by how much.
void FitDialogTest::namesFaceSizeAndPicture_data() {
    QTest::addColumn<CommandId>("command");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QString>("sizeName");
    QTest::addColumn<QString>("factor");  // empty: not enlarged
    QTest::addColumn<QSize>("frame");
    QTest::newRow("tiny GIF into the large image") << CommandId::OpenLarge << 20 << 20 << 0 << "大头像 (240×240)" << "12"
                                                   << QSize(20, 20);
    QTest::newRow("tiny GIF contained") << CommandId::OpenLarge << 20 << 20 << 1 << "大头像 (240×240)" << "12"
                                        << QSize(20, 20);
    QTest::newRow("tiny GIF into the small image") << CommandId::OpenSmall << 20 << 20 << 0 << "小头像 (64×80)" << "4"
                                                   << QSize(16, 20);
    QTest::newRow("photograph, not enlarged") << CommandId::OpenLarge << 900 << 600 << 0 << "大头像 (240×240)" << ""
                                              << QSize(600, 600);
    QTest::newRow("both sizes from a small picture") << CommandId::OpenAllSizes << 160 << 120 << 0 << "大头像 (240×240)"
                                                     << "2" << QSize(120, 120);
}

void FitDialogTest::namesFaceSizeAndPicture() {
    QFETCH(CommandId, command);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fit);
    QFETCH(QString, sizeName);
    QFETCH(QString, factor);
    QFETCH(QSize, frame);
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    dlg->Document().ShowFace(12);
    const FaceSize size = command == CommandId::OpenSmall ? FaceSize::Small : FaceSize::Large;
    m_prompts->AnswerOpenFile(WriteBrightGif(files, "tiny.gif", width, height));
    QString subject, pictureText, enlargement;
    guitest::WhenShown<FitDialog> answer([&](FitDialog& dialog) {
        dialog.FitChoice()->setCurrentIndex(fit);
        subject = dialog.SubjectText()->text();
        pictureText = dialog.PictureText()->text();
        enlargement = dialog.EnlargementText()->text();
        dialog.reject();
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, command));
    QVERIFY(answer.ran);
    QCOMPARE(subject, FitDialog::tr("头像 %1 的%2").arg("[012]", sizeName));
    QCOMPARE(pictureText, FitDialog::tr("图片：%1，%2×%3 像素").arg("tiny.gif").arg(width).arg(height));
    if (factor.isEmpty()) {
        QCOMPARE(enlargement, QString());
    } else {
        QCOMPARE(enlargement,
                 FitDialog::tr("图片被放大到 %1 倍：取景框只有 %2×%3 像素，头像为 %4×%5 像素。")
                     .arg(factor)
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(FaceWidth(size))
                     .arg(FaceHeight(size)));
    }
}

// Switching 调整 between the sizes moves nothing: the picture's view, the
// controls and the results keep their places, and the dialog its size.
void FitDialogTest::layoutStaysPutBetweenSizes() {
    test::TempDir files;
    const auto picture = Prepared(WriteBrightGif(files, "photo.gif", 500, 700));
    FitDialog dialog(*picture, {FaceSize::Large, FaceSize::Small}, FitSubject{"[000]", "photo.gif"}, FitOptions{},
                   nullptr);
    Show(dialog);
    const QList<QRect> large = Places(dialog);
    QCOMPARE(dialog.ActualView()->Image().size(), QSize(240, 240));
    for (FaceSize size : {FaceSize::Small, FaceSize::Large, FaceSize::Small}) {
        dialog.SizeChoice()->setCurrentIndex(size == FaceSize::Large ? 0 : 1);
        QApplication::processEvents();
        QCOMPARE(dialog.EditedSize(), size);
        QCOMPARE(dialog.ActualView()->Image().size(), QSize(FaceWidth(size), FaceHeight(size)));
        QCOMPARE(Places(dialog), large);
    }
    // Every label with a mnemonic leads to its control (without a buddy Qt shows the "&").
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().contains(QLatin1Char('&'))) QVERIFY2(label->buddy(), qPrintable(label->text()));
}

// Beside 误差扩散 a strength from 0 to 100 %, for diffusion only; the face
// is mapped with the strength chosen.
void FitDialogTest::ditherStrength() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    const QString path = WriteBrightGif(files, "photo.gif", 300, 300);
    m_prompts->AnswerOpenFile(path);
    FitOptions shown;
    guitest::WhenShown<FitDialog> answer([&](FitDialog& dialog) {
        QSpinBox* strength = dialog.StrengthChoice();
        QCOMPARE(strength->minimum(), 0);
        QCOMPARE(strength->maximum(), 100);
        QCOMPARE(strength->value(), 100);
        QVERIFY(strength->isEnabled());
        dialog.DitherChoice()->setCurrentIndex(0);
        QVERIFY(!strength->isEnabled());
        dialog.DitherChoice()->setCurrentIndex(1);
        strength->setValue(35);
        shown = dialog.Options(FaceSize::Large);
        QCOMPARE(dialog.PreviewedOptions().strength, 0.35);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));
    QVERIFY(answer.ran);
    QCOMPARE(shown.dither, DitherMode::Diffuse);
    QCOMPARE(shown.strength, 0.35);
    QCOMPARE(Current(*dlg, FaceSize::Large), Mapped(path, FaceSize::Large, shown));
}

// The background from the grid of the game's colours (the bars of contain
// are then exactly that entry), or any colour from Qt's colour dialog.
void FitDialogTest::backgroundFromThePaletteOrAny() {
    test::TempDir files;
    const auto picture = Prepared(WriteBrightGif(files, "wide.gif", 600, 300));
    FitDialog dialog(*picture, {FaceSize::Large}, FitSubject{"[000]", "wide.gif"}, FitOptions{}, nullptr);
    Show(dialog);
    dialog.FitChoice()->setCurrentIndex(1);
    constexpr int kEntry = 37;
    PickPaletteEntry(dialog, kEntry);
    QCOMPARE(dialog.Options(FaceSize::Large).background, PaletteGrid::Colour(kEntry));
    const std::vector<uint8_t> face = dialog.Result(FaceSize::Large);
    QCOMPARE(face.size(), size_t(kLargePixelBytes));
    // The bar above the picture.
    for (int x = 0; x < FaceWidth(FaceSize::Large); ++x) QCOMPARE(PaletteGrid::Colour(face[size_t(x)]), PaletteGrid::Colour(kEntry));
    // Entries pictures are never mapped onto cannot be chosen.
    QVERIFY(!dialog.BackgroundPalette()->IndexAt(dialog.BackgroundPalette()->CellRect(0).center()));
    QVERIFY(!dialog.BackgroundPalette()->IndexAt(dialog.BackgroundPalette()->CellRect(255).center()));

    QAction* any = nullptr;
    for (QAction* action : dialog.BackgroundButton()->menu()->actions())
        if (action->text() == FitDialog::tr("其他颜色(&O)...")) any = action;
    QVERIFY(any);
    guitest::WhenShown<QColorDialog> colours([](QColorDialog& chooser) {
        chooser.setCurrentColor(QColor(12, 34, 56));
        chooser.accept();
    });
    any->trigger();
    QVERIFY(colours.ran);
    QCOMPARE(dialog.Options(FaceSize::Large).background, (RgbColour{12, 34, 56}));
    QCOMPARE(dialog.BackgroundButton()->text(), QStringLiteral("#0C2238"));
}

// OK keeps the fit, the colours, the strength and the background for the
// next picture (its frame starts afresh), and the next session reads them
// back from the settings, by plain names in group Config.
void FitDialogTest::choicesKeptForTheNextPictureAndSession() {
    test::TempDir files;
    const QString path = WriteBrightGif(files, "photo.gif", 400, 300);
    {
        const auto store = OpenSettingsStore();
        store->clear();
        store->setValue("Config/GamePath", QStringOf(m_game->Folder()));
    }
    constexpr int kEntry = 200;
    struct Seen {
        bool ran = false;
        int fit = -1, dither = -1, strength = -1;
        RgbColour background;
        double zoom = 0;
    };
    // One session: the dialog twice, the first time changed and taken.
    auto session = [&](Seen* first, Seen* second) {
        QTimer::singleShot(0, [&] {
            MainWindow* window = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<MainWindow*>(w); dlg && dlg->isVisible()) window = dlg;
            QVERIFY(window);
            for (Seen* seen : {first, second}) {
                if (!seen) continue;
                m_prompts->AnswerOpenFile(path);
                guitest::WhenShown<FitDialog> answer([&](FitDialog& dialog) {
                    seen->fit = dialog.FitChoice()->currentIndex();
                    seen->dither = dialog.DitherChoice()->currentIndex();
                    seen->strength = dialog.StrengthChoice()->value();
                    seen->background = dialog.Options(dialog.EditedSize()).background;
                    seen->zoom = dialog.Options(dialog.EditedSize()).zoom;
                    if (seen == first) {
                        dialog.FitChoice()->setCurrentIndex(1);
                        dialog.StrengthChoice()->setValue(40);
                        PickPaletteEntry(dialog, kEntry);
                        Wheel(dialog.SourceView(), -3);
                    }
                    dialog.accept();
                });
                QVERIFY(guitest::TriggerMenuCommand(*window, CommandId::OpenSmall));
                seen->ran = answer.ran;
            }
            // Nothing replaced: the edits are dropped on closing.
            m_prompts->AnswerMessage(tk::MessageResult::No);
            window->close();
        });
        RunEditorSession();
    };
    Seen first, second, third;
    session(&first, &second);
    QVERIFY(first.ran && second.ran);
    QCOMPARE(first.fit, 0);
    QCOMPARE(first.dither, 1);
    QCOMPARE(first.strength, 100);
    QCOMPARE(first.background, (RgbColour{0, 0, 0}));
    for (const Seen* seen : {&second}) {
        QCOMPARE(seen->fit, 1);
        QCOMPARE(seen->dither, 1);
        QCOMPARE(seen->strength, 40);
        QCOMPARE(seen->background, PaletteGrid::Colour(kEntry));
        QCOMPARE(seen->zoom, 1.0);
    }
    const auto store = OpenSettingsStore();
    const RgbColour entry = PaletteGrid::Colour(kEntry);
    QCOMPARE(store->value("Config/FitMode").toString(), QStringLiteral("Contain"));
    QCOMPARE(store->value("Config/FitColours").toString(), QStringLiteral("Diffuse"));
    QCOMPARE(store->value("Config/FitDitherStrength").toInt(), 40);
    QCOMPARE(store->value("Config/FitBackground").toString(), QColor(entry.r, entry.g, entry.b).name());

    session(&third, nullptr);
    QVERIFY(third.ran);
    QCOMPARE(third.fit, 1);
    QCOMPARE(third.strength, 40);
    QCOMPARE(third.background, entry);
}

// Qt's own open dialog: at first on the filter of every picture (bitmaps
// among them), then on the filter chosen last, chosen or cancelled, also in
// the next session; the two filters of old are still offered.
void FitDialogTest::openDialogStartsOnEveryPictureAndKeepsTheFilter() {
    GameWindow dlg(m_game->Folder());
    tk::SetOpenFileHandler({});  // the real dialog
    const QStringList filters = PictureFilters();
    QCOMPARE(filters.size(), 3);
    QCOMPARE(filters.mid(1), (QStringList{guitest::Translated("OpenPicture", "Bitmap fils (*.bmp; *.dib)"),
                                          guitest::Translated("OpenPicture", "All files (*.*)")}));
    // WebP and TIFF too: both builds carry Qt's readers for them.
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.dib", "*.webp", "*.tif", "*.tiff"})
        QVERIFY2(filters[0].contains(QLatin1String(pattern)), qPrintable(filters[0]));
    struct Visit {
        QString startedOn;
        QStringList listed;  // the patterns the file list follows
    };
    // Each visit looks at the dialog, then picks the filter given and cancels.
    auto visit = [&](MainWindow& window, int pick, Visit& seen) {
        guitest::WhenShown<QFileDialog> answer([&](QFileDialog& dialog) {
            seen.startedOn = dialog.selectedNameFilter();
            if (auto* model = dialog.findChild<QFileSystemModel*>()) seen.listed = model->nameFilters();
            if (pick >= 0) {
                auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                QVERIFY(types);
                types->setCurrentIndex(pick);
                emit types->activated(pick);
            }
            dialog.reject();
        });
        QVERIFY(guitest::TriggerMenuCommand(window, CommandId::OpenLarge));
        QVERIFY(answer.ran);
    };
    Visit first, second, third;
    visit(*dlg, 2, first);
    QCOMPARE(first.startedOn, filters[0]);
    QVERIFY(first.listed.contains("*.png") && first.listed.contains("*.bmp"));
    visit(*dlg, 1, second);
    QCOMPARE(second.startedOn, filters[2]);
    QCOMPARE(second.listed, QStringList{"*"});
    visit(*dlg, -1, third);
    QCOMPARE(third.startedOn, filters[1]);
    QCOMPARE(third.listed, (QStringList{"*.bmp", "*.dib"}));
    // The next session starts on it too, kept by a plain name; a name of no filter is every picture.
    QCOMPARE(dlg.settings.openFilter, std::string("Bitmaps"));
    WriteSettings(dlg.settings);
    QCOMPARE(OpenSettingsStore()->value("Config/OpenFilter").toString(), QStringLiteral("Bitmaps"));
    Visit fourth, fifth;
    dlg.settings.openFilter = "Thumbnails";  // no such filter
    visit(*dlg, -1, fourth);
    QCOMPARE(fourth.startedOn, filters[0]);
    dlg.settings.openFilter = ReadSettings().openFilter;
    visit(*dlg, -1, fifth);
    QCOMPARE(fifth.startedOn, filters[1]);
}

// Writes the README's picture of the fitting dialog to the file named by
// MORVEX_FITTING_PICTURE: a drawn landscape picture going into face 12,
// zoomed in a little and moved. Skipped in normal runs.
void FitDialogTest::fittingPicture() {
    const QString target = qEnvironmentVariable("MORVEX_FITTING_PICTURE");
    if (target.isEmpty()) QSKIP("set MORVEX_FITTING_PICTURE to write the picture");
    QVERIFY(tk::UseTranslations({tk::QtChineseTranslation()}));  // Qt's own buttons as the editor has them
    test::TempDir files;
    QImage drawn(720, 480, QImage::Format_RGB32);
    {
        QPainter painter(&drawn);
        QLinearGradient sky(0, 0, 0, 480);
        sky.setColorAt(0, QColor(90, 150, 210));
        sky.setColorAt(1, QColor(230, 210, 170));
        painter.fillRect(drawn.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 60, 120));
        painter.drawEllipse(QRectF(250, 300, 260, 260));  // shoulders
        painter.setBrush(QColor(235, 190, 150));
        painter.drawEllipse(QRectF(300, 110, 160, 200));  // face
        painter.setBrush(QColor(60, 40, 30));
        painter.drawChord(QRectF(290, 90, 180, 150), 0, 180 * 16);  // hair
    }
    const QString path = QStringOf(files.Folder() / "portrait.png");
    QVERIFY(drawn.save(path, "PNG"));
    const auto picture = Prepared(path);
    FitDialog dialog(*picture, {FaceSize::Large}, FitSubject{"[012]", "portrait.png"}, FitOptions{}, nullptr);
    Show(dialog);
    Wheel(dialog.SourceView(), 3);
    Drag(dialog.SourceView(), QPointF(20, -30));
    QCoreApplication::processEvents();
    QVERIFY(dialog.grab().save(target, "PNG"));
}

QTEST_MAIN(FitDialogTest)
#include "test_fit_dialog.moc"
