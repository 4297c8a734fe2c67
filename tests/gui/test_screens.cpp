// The editor on the screens it meets. On a laptop's screen (1366×728 free at
// 100 %, 1280×680 at 125 %), in both languages, every dialog and the main
// window lay out so that no text is cut off by its widget (a label narrower
// or shorter than its text, a word-wrapped one shorter than its lines, a
// button, a column heading) and each fits the screen with its frame. On
// screens of 150 % and 200 %, the face views and the list's thumbnails show
// every face pixel as a sharp block of whole device pixels, the mask where
// it is painted, and a drag moves it by the face pixels the mouse crossed.
// The program runs once for each screen, in an application of its own (the
// scale is read when an application starts).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "GuiTestSupport.h"
#include "PictureFixtures.h"
#include "app/AboutDialog.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/OpenPicture.h"
#include "app/PathText.h"
#include "app/RestoreChooser.h"
#include "app/FolderChooser.h"
#include "facedata/GameDirectory.h"
#include "app/ViewZoomControl.h"
#include "facedata/Bitmap.h"
#include "facepack/FaceSource.h"
#include "facepack/PackApply.h"
#include "facepack/PackWriter.h"
#include "picture/OpenFacePicture.h"
#include "toolkit/FolderBrowser.h"
#include "toolkit/Look.h"
#include "toolkit/OpenFileDialog.h"
#include "toolkit/ScreenFit.h"
#include "toolkit/Translation.h"
#include "ui/ConflictDialog.h"
#include "ui/FaceLabels.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "ui/FitDialog.h"
#include "ui/GoToDialog.h"
#include "ui/PackExportDialog.h"
#include "ui/PackImportDialog.h"
#include "ui/RangeDialog.h"
#include "ui/ViewZoom.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;
using guitest::WhenShown;
namespace fs = std::filesystem;

namespace {

struct Screen {
    const char* name;
    const char* scale;  // QT_SCALE_FACTOR
    int width, height;  // free, in device pixels
    bool laptop;        // the layouts are checked on it; else the face pixels
};
constexpr Screen kScreens[] = {
    {"100 %, 1366x728", "1", 1366, 728, true},
    {"125 %, 1280x680", "1.25", 1280, 680, true},
    {"150 %", "1.5", 3840, 2160, false},
    {"200 %", "2", 3840, 2160, false},
};

// The faces of the game: [000]-[785], [800]-[849].
FaceLabels GameLabels() {
    std::vector<int> numbers;
    for (int n = 0; n < kBaseFaceCount; ++n) numbers.push_back(n);
    for (int n = 0; n < kExpansionFaceCount; ++n) numbers.push_back(800 + n);
    return FaceLabels(numbers);
}

QString Describe(const QWidget& widget, const QString& text) {
    return QStringLiteral("%1 \"%2\" (%3x%4)").arg(QString::fromLatin1(widget.metaObject()->className()), text)
        .arg(widget.width())
        .arg(widget.height());
}

QString PlainButtonText(const QAbstractButton& button) {
    QString text = button.text();
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));  // "打开(&O)": the mnemonic takes no room
    return text.remove(QLatin1Char('&'));
}

// Every text of the window that its widget cuts off.
QStringList CutTexts(const QWidget& window) {
    QStringList cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty()) continue;
        const QSize needed = label->wordWrap()
                                 ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                 : label->sizeHint();
        if (needed.width() > label->width() || needed.height() > label->height())
            cut << Describe(*label, label->text()) + QStringLiteral(" needs %1x%2").arg(needed.width()).arg(needed.height());
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
        // Push buttons: the text within the button's margins; boxes: all they ask for.
        const bool push = qobject_cast<const QPushButton*>(button);
        const int needed = push ? button->fontMetrics().horizontalAdvance(PlainButtonText(*button)) +
                                      button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                                : button->sizeHint().width();
        if (needed > button->width()) cut << Describe(*button, button->text()) + QStringLiteral(" needs %1").arg(needed);
    }
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        if (box->isVisibleTo(&window) && box->sizeHint().width() > box->width()) cut << Describe(*box, box->title());
    for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(&window) || header->orientation() != Qt::Horizontal) continue;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) continue;
            const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(text) +
                               2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            // The last column may run on beyond the view's edge only when it stretches there.
            const int shown = std::min(header->sectionSize(section),
                                       header->viewport()->width() - header->sectionViewportPosition(section));
            if (needed > shown) cut << Describe(*header, text) + QStringLiteral(" column %1 of %2").arg(shown).arg(needed);
        }
    }
    return cut;
}

// The room the screen leaves a window, frame and all.
QSize Room(const QWidget& window) { return tk::RoomOnScreen(window); }

// The window as the user first sees it: no text cut, and within the screen
// at its size and at its least size.
// With MORVEX_SCREEN_PICTURES set, a picture of each window checked goes
// into that folder, to look at.
void CheckLaidOut(QWidget& window, const QString& what) {
    QCoreApplication::processEvents();
    const QString pictures = qEnvironmentVariable("MORVEX_SCREEN_PICTURES");
    if (!pictures.isEmpty()) {
        const QString name = QStringLiteral("%1-%2-%3-%4.png")
                                 .arg(what, LanguageInUse() == Language::English ? QStringLiteral("en") : QStringLiteral("zh"))
                                 .arg(QString::fromLatin1(QTest::currentDataTag()))
                                 .arg(window.devicePixelRatioF());
        window.grab().save(QDir(pictures).filePath(name));
    }
    const QStringList cut = CutTexts(window);
    QVERIFY2(cut.isEmpty(), qPrintable(what + QStringLiteral(": cut off: ") + cut.join(QStringLiteral("; "))));
    const QSize room = Room(window);
    for (const QSize& size : {window.size(), window.minimumSize()})
        QVERIFY2(size.width() <= room.width() && size.height() <= room.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 beyond the screen's %4x%5")
                                .arg(what)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(room.width())
                                .arg(room.height())));
}

void Show(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    QCoreApplication::processEvents();
}

// A picture prepared as the fitting dialog needs it: stripes of bright colours.
std::unique_ptr<picture::FittingPicture> Picture(const test::TempDir& dir, int width, int height) {
    const std::vector<std::array<uint8_t, 3>> colours = {{230, 90, 60}, {240, 200, 70}, {90, 200, 230}};
    const fs::path path = dir.Path() / ("picture-" + std::to_string(width) + "x" + std::to_string(height) + ".gif");
    test::WriteBytes(path, test::LzwGif(width, height, colours, [](int x, int y) { return (x + y) / 7 % 3; }));
    picture::OpenedFacePicture opened = picture::OpenFacePicture(path.string(), std::nullopt);
    picture::DecodeFailure failure;
    if (!opened.picture || !opened.picture->PreparePreview(&failure)) qFatal("cannot prepare the picture");
    return std::move(opened.picture);
}

// A long path such as a user's folders give.
fs::path LongFolder(const test::TempDir& dir, const std::string& leaf) {
    const fs::path folder = dir.Path() / "Documents and Settings" / "Someone With A Long Name" / "游戏" / leaf;
    fs::create_directories(folder);
    return folder;
}

}  // namespace

// --- every window on a laptop's screen, in both languages -------------------------------

// The language of the test's row for as long as it lives, then the sources' own.
struct RowLanguage {
    RowLanguage() {
        QFETCH_GLOBAL(QString, language);
        UseLanguage(language == QLatin1String("en") ? Language::English : Language::Chinese);
    }
    ~RowLanguage() { UseLanguage(Language::Chinese); }
};

class LaptopLayoutTest : public guitest::WindowTest {
    Q_OBJECT
private slots:
    void initTestCase_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << QStringLiteral("zh");
        QTest::newRow("en") << QStringLiteral("en");
    }

    void numberDialogs() {
        const RowLanguage language;
        const FaceLabels labels = GameLabels();
        for (FaceSize size : kAllFaceSizes) {
            GoToDialog goTo(labels, size, 12, nullptr);
            Show(goTo);
            CheckLaidOut(goTo, QStringLiteral("go to"));
            if (QTest::currentTestFailed()) return;
            for (RangeKind kind : {RangeKind::Import, RangeKind::Export}) {
                RangeDialog range(labels, size, nullptr, kind);
                Show(range);
                CheckLaidOut(range, QStringLiteral("range"));
                if (QTest::currentTestFailed()) return;
            }
        }
    }

    void aboutDialog() {
        const RowLanguage language;
        AboutDialog about(nullptr);
        Show(about);
        CheckLaidOut(about, QStringLiteral("about"));
    }

    // One size and two, a picture the frame enlarges (its warning shown)
    // and a long panorama (the largest zoom texts).
    void fitDialog_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("twoSizes");
        QTest::newRow("photo") << 720 << 480 << false;
        QTest::newRow("two sizes") << 500 << 700 << true;
        QTest::newRow("enlarged") << 60 << 50 << false;
        QTest::newRow("panorama") << 9000 << 300 << true;
    }
    void fitDialog() {
        const RowLanguage language;
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, twoSizes);
        test::TempDir files;
        const auto picture = Picture(files, width, height);
        std::vector<FaceSize> sizes{FaceSize::Large};
        if (twoSizes) sizes.push_back(FaceSize::Small);
        FitDialog dialog(*picture, sizes, FitSubject{QStringLiteral("[812]"), QStringLiteral("a picture of a long name.gif")},
                         FitOptions{}, nullptr);
        Show(dialog);
        CheckLaidOut(dialog, QStringLiteral("fitting"));
        if (height < FaceHeight(FaceSize::Large)) QVERIFY(!dialog.EnlargementText()->text().isEmpty());
        // The enlarged result never smaller than the one at 1:1.
        QVERIFY(dialog.EnlargedView()->Span() >= dialog.ActualView()->Span());
        dialog.SizeChoice()->setCurrentIndex(dialog.SizeChoice()->count() - 1);
        CheckLaidOut(dialog, QStringLiteral("fitting, last size"));
    }

    void packExportDialog() {
        const RowLanguage language;
        test::TempDir dir;
        const QStringList backups{FolderQString(LongFolder(dir, "BACKUP-2024-05-20-21.14.07-before-restore")),
                                  FolderQString(LongFolder(dir, "BACKUP-2024-05-12-18.05.41"))};
        PackExportDialog dialog(backups, FolderQString(dir.Folder()), 3, backups.back(), nullptr);
        Show(dialog);
        CheckLaidOut(dialog, QStringLiteral("pack export"));
    }

    void packImportDialog() {
        const RowLanguage language;
        GameWindow dlg(m_game->Folder());
        FaceDocument& document = dlg->Document();
        std::vector<FacePartValue> parts;
        for (int slot = 0; slot < 12; ++slot)
            parts.push_back({.slot = slot, .part = FacePart::SmallImage, .pixels = test::FilledImage(FaceSize::Small, uint8_t(40 + slot))});
        QVERIFY(document.SetFaceParts(std::move(parts), QStringLiteral("test")));
        guitest::GameDir baseGame;
        FaceStore base;
        QVERIFY(base.Initialize());
        QVERIFY(OpenGameDirectory(base, baseGame.Folder()).opened);
        const facepack::StoreFaces source(document.Store()), baseFaces(base);
        const std::vector<facepack::PackChoice> choices =
            facepack::WholeFaces({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, source, baseFaces);
        const facepack::PackBuildReport built = facepack::BuildPack(
            source, baseFaces, choices,
            facepack::PackTexts{"新头像 第一辑，a title long enough to need room", "某位作者 (Someone)",
                                "换上新画像。\nA note of two lines."},
            facepack::CreationTimeNow());
        QVERIFY(!built.pack.faces.empty());
        const std::vector<facepack::FaceStatus> statuses = facepack::ClassifyPack(built.pack, baseFaces);
        PackImportDialog dialog(built.pack, statuses, document, QStringLiteral("D:\\Downloads\\新头像 第一辑.mvxpack"),
                                dlg.get());
        Show(dialog);
        CheckLaidOut(dialog, QStringLiteral("pack import"));
    }

    // Faces another program changed too, before a save.
    void conflictDialog() {
        const RowLanguage language;
        std::vector<ConflictDialog::Face> faces;
        for (int slot = 0; slot < 6; ++slot) {
            QImage mine(64, 80, QImage::Format_RGB32), theirs(64, 80, QImage::Format_RGB32);
            mine.fill(Qt::darkRed);
            theirs.fill(Qt::darkBlue);
            faces.push_back({QStringLiteral("[%1] large image, small image, face point").arg(slot, 3, 10, QLatin1Char('0')),
                             mine, theirs});
        }
        ConflictDialog dialog(faces, nullptr);
        Show(dialog);
        CheckLaidOut(dialog, QStringLiteral("conflict"));
    }

    // The list of backups to restore from, with the folders' whole names.
    void restoreList() {
        const RowLanguage language;
        test::TempDir dir;
        std::vector<fs::path> found;
        for (const char* name : {"BACKUP-2024-05-20-21.14.07-before-restore", "BACKUP-2024-05-12-18.05.41"}) {
            found.push_back(LongFolder(dir, name));
            test::MakeGameDir(found.back());
        }
        bool laidOut = false;
        m_prompts.reset();  // the real list
        WhenShown<QDialog> look([&](QDialog& dialog) {
            CheckLaidOut(dialog, QStringLiteral("restore list"));
            laidOut = true;
            dialog.reject();
        });
        ChooseRestoreFolder(nullptr, found, dir.Folder(), m_game->Folder());
        QVERIFY(look.ran);
        QVERIFY(laidOut);
        m_prompts = std::make_unique<guitest::ScriptedPrompts>();
    }

    void folderBrowser() {
        const RowLanguage language;
        test::TempDir dir;
        const fs::path folder = LongFolder(dir, "BACKUP-2024-05-12-18.05.41");
        tk::FolderBrowser browser(FolderPrompt(FolderPurpose::Game), FolderQString(folder));
        Show(browser);
        CheckLaidOut(browser, QStringLiteral("folder browser"));
    }

    void fileDialogs() {
        const RowLanguage language;
        test::TempDir dir;
        QFileDialog open;
        tk::ConfigureOpenFileDialog(open, PictureFilters());
        open.setDirectory(QStringOf(LongFolder(dir, "pictures")));
        Show(open);
        CheckLaidOut(open, QStringLiteral("open"));
        QFileDialog save;
        tk::ConfigureSaveFileDialog(save, QStringLiteral("保存头像包"), QStringLiteral("头像包 (*.mvxpack)"),
                                    FolderQString(LongFolder(dir, "packs")) + QStringLiteral("新头像.mvxpack"),
                                    QStringLiteral("mvxpack"));
        Show(save);
        CheckLaidOut(save, QStringLiteral("save"));
    }

    // Without faces the list says how to get some: every line of its hint
    // holds more than a word or a character, and nothing of it is lost.
    void emptyListHint() {
        const RowLanguage language;
        test::TempDir empty;
        GameWindow dlg(empty.Folder());
        m_prompts->Clear();  // the message that the folder holds no face files
        QCOMPARE(dlg->ItemCount(), 0);
        CheckLaidOut(*dlg, QStringLiteral("empty window"));
        FaceListView* list = dlg->FaceList();
        const QStringList lines = list->EmptyTextLines();
        QVERIFY(lines.size() > 3);
        static const QRegularExpression punctuation(QStringLiteral("[\\s\\p{P}]"));
        for (const QString& line : lines) {
            if (line.isEmpty()) continue;
            const QString letters = QString(line).remove(punctuation);
            QVERIFY2(letters.size() > 2, qPrintable(lines.join(QLatin1Char('|'))));
        }
        QString joined = lines.join(QString());
        QString text = list->EmptyText();
        for (QString* t : {&joined, &text}) t->remove(QRegularExpression(QStringLiteral("\\s")));
        QCOMPARE(joined, text);
    }

    // The window at its first size, before and after a restore, whose
    // status line names the backup it made first.
    void mainWindow() {
        const RowLanguage language;
        const test::OwnUserDataFolder userData;
        GameWindow dlg(m_game->Folder());
        CheckLaidOut(*dlg, QStringLiteral("main window"));
        const QSize first = dlg->size();
        const fs::path backup = UserDataFolder() / "BACKUP-2999-12-31-23.59.59";
        test::MakeGameDir(backup);
        m_prompts->AnswerRestoreList(0);
        m_prompts->AnswerMessage(tk::MessageResult::Yes);  // the restore's question
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
        const QString status = dlg->StatusText();
        QVERIFY2(status.contains(QStringLiteral("-before-restore")), qPrintable(status));
        CheckLaidOut(*dlg, QStringLiteral("main window after a restore"));
        // The status line's further lines come out of the list's room: the window keeps its size.
        QCOMPARE(dlg->size(), first);
        QVERIFY(dlg->statusBar()->height() > 2 * dlg->statusBar()->fontMetrics().height());
    }
};

// --- the face pixels on dense screens ------------------------------------------------

namespace {

// An image whose neighbouring pixels all differ, so any blur or uneven block shows.
std::vector<uint8_t> Checkered(FaceSize size) {
    std::vector<uint8_t> image(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < image.size(); ++i) {
        const int x = int(i) % FaceWidth(size), y = int(i) / FaceWidth(size);
        image[i] = uint8_t(16 + (x * 7 + y * 13) % 200);
    }
    return image;
}

// The first block of grabbed (device pixels, from origin, span across)
// that is not all image's pixel, or nothing.
std::optional<QString> UnevenBlock(const QImage& grabbed, QPoint origin, int span, const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (int dy = 0; dy < span; ++dy)
                for (int dx = 0; dx < span; ++dx) {
                    const QPoint at = origin + QPoint(x * span + dx, y * span + dy);
                    if (grabbed.pixel(at) != image.pixel(x, y))
                        return QStringLiteral("face pixel (%1, %2) at device pixel (%3, %4)")
                            .arg(x)
                            .arg(y)
                            .arg(at.x())
                            .arg(at.y());
                }
    return std::nullopt;
}

void SendMouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

}  // namespace

class DenseScreenTest : public guitest::WindowTest {
    Q_OBJECT
private slots:
    // At each zoom each view shows every face pixel as a block of whole
    // device pixels, the mask blended in where it is painted.
    void viewsShowWholePixelBlocks() {
        GameWindow dlg(m_game->Folder());
        FaceDocument& document = dlg->Document();
        for (FaceSize size : kAllFaceSizes)
            QVERIFY(document.EditCurrentImage(size, Checkered(size).data(), QStringLiteral("test")));
        const double dpr = dlg->devicePixelRatioF();
        QVERIFY(dpr > 1.4);
        for (int zoom = ui::kMinZoom; zoom <= ui::kMaxZoom; ++zoom) {
            QCOMPARE(dlg->ZoomControl()->SetMode(zoom), ViewZoomControl::Outcome::Applied);
            QCoreApplication::processEvents();
            for (FaceSize size : kAllFaceSizes) {
                FaceView* view = dlg->ViewFor(size);
                const int span = FacePixelSpan(zoom, dpr);
                QCOMPARE(view->size(), ShownFaceSize(size, zoom, dpr) + QSize(4, 4));
                const QPixmap grabbed = view->grab();
                QCOMPARE(grabbed.devicePixelRatio(), dpr);
                const QPoint origin = (QPointF(FaceView::kClientEdge, FaceView::kClientEdge) * dpr).toPoint();
                const std::optional<QString> uneven = UnevenBlock(grabbed.toImage(), origin, span, view->Compose());
                QVERIFY2(!uneven, qPrintable(QStringLiteral("zoom %1: %2").arg(zoom).arg(uneven.value_or(QString()))));
            }
        }
    }

    // A press on the mask and a move of 10 face pixels across and 5 down
    // (in device pixels, as the screen reports them) moves the face point so far.
    void maskDragMovesByFacePixels() {
        GameWindow dlg(m_game->Folder());
        auto* view = static_cast<LargeFaceView*>(dlg->ViewFor(FaceSize::Large));
        FaceDocument& document = dlg->Document();
        document.BeginPointDrag();
        document.DragPointTo(20, 20);
        document.EndPointDrag();
        const double dpr = view->devicePixelRatioF();
        for (int zoom : {1, 2}) {
            QCOMPARE(dlg->ZoomControl()->SetMode(zoom), ViewZoomControl::Outcome::Applied);
            const FacePoint before = document.CurrentFacePoint();
            const double pixel = FacePixelSpan(zoom, dpr) / dpr;  // one face pixel in widget pixels
            const QPointF centre = QPointF(FaceView::kClientEdge, FaceView::kClientEdge) +
                                   QPointF(before.x + 80.5, before.y + 90.5) * pixel;
            SendMouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton);
            SendMouse(view, QEvent::MouseMove, centre + QPointF(10, 5) * pixel, Qt::LeftButton);
            SendMouse(view, QEvent::MouseButtonRelease, centre + QPointF(10, 5) * pixel, Qt::NoButton);
            const FacePoint after = document.CurrentFacePoint();
            QCOMPARE(int(after.x), before.x + 10);
            QCOMPARE(int(after.y), before.y + 5);
            // The mask is painted where the point now is.
            QVERIFY(LargeFaceView::InPaintedMask(after.x + 80, after.y + 90, after.x, after.y));
            const QImage grabbed = view->grab().toImage();
            const int span = FacePixelSpan(zoom, dpr);
            const QPoint origin = (QPointF(FaceView::kClientEdge, FaceView::kClientEdge) * dpr).toPoint();
            const QImage composed = view->Compose();
            const QPoint face(after.x + 80, after.y + 90);
            QCOMPARE(grabbed.pixel(origin + face * span), composed.pixel(face));
        }
    }

    // The fitting dialog's results, at 1:1 and enlarged, are blocks of whole device pixels.
    void fittingResultsShowWholePixelBlocks() {
        test::TempDir files;
        const auto picture = Picture(files, 300, 200);
        FitDialog dialog(*picture, {FaceSize::Large, FaceSize::Small}, FitSubject{QStringLiteral("[000]"), QString()},
                         FitOptions{}, nullptr);
        Show(dialog);
        for (int size = 0; size < 2; ++size) {
            dialog.SizeChoice()->setCurrentIndex(size);
            QCoreApplication::processEvents();
            for (FacePreview* preview : {dialog.ActualView(), dialog.EnlargedView()}) {
                QVERIFY(preview->Span() >= FacePixelSpan(1, preview->devicePixelRatioF()));
                const std::optional<QString> uneven =
                    UnevenBlock(preview->grab().toImage(), QPoint(0, 0), preview->Span(), preview->Image());
                QVERIFY2(!uneven, qPrintable(uneven.value_or(QString())));
            }
        }
    }

    // The list's thumbnails, in each size, are blocks of whole device pixels.
    void thumbnailsShowWholePixelBlocks() {
        GameWindow dlg(m_game->Folder());
        dlg->resize(1200, 900);  // room for a large thumbnail
        const double dpr = dlg->devicePixelRatioF();
        const int span = FacePixelSpan(1, dpr);
        for (CommandId mode : {CommandId::ShowLarge, CommandId::ShowSmall, CommandId::ShowTiny}) {
            QVERIFY(guitest::TriggerMenuCommand(*dlg, mode));
            FaceListView* list = dlg->FaceList();
            list->scrollToTop();
            QCoreApplication::processEvents();
            const FaceSize size = dlg->DisplayMode();
            QCOMPARE(list->iconSize(), ShownFaceSize(size, 1, dpr));
            const QImage grabbed = list->viewport()->grab().toImage();
            const QImage thumbnail = list->Model()->Thumbnail(1);
            QVERIFY(!thumbnail.isNull());
            // Where the item's picture stands: centred across the cell, below its margin.
            const QRect cell = list->visualRect(list->model()->index(1, 0));
            const QSize shown = list->iconSize();
            const QPointF at(cell.left() + (cell.width() - shown.width()) / 2, cell.top() + 3);
            const QPoint origin(int(std::round(at.x() * dpr)), int(std::round(at.y() * dpr)));
            const std::optional<QString> uneven = UnevenBlock(grabbed, origin, span, thumbnail);
            QVERIFY2(!uneven, qPrintable(uneven.value_or(QString())));
        }
    }
};

// Each screen in an application of its own: the offscreen platform given a
// screen of that size, the scale factor set before the application starts.
int main(int argc, char** argv) {
    QTemporaryDir configDir;
    int failures = 0;
    for (const Screen& screen : kScreens) {
        const QString config = QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1,)"
                                              R"( "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96}]})")
                                   .arg(screen.width)
                                   .arg(screen.height);
        QFile file(configDir.filePath(QStringLiteral("screen.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) return 1;
        file.close();
        // A path of its own in the platform's name would be split at a drive's colon: the file is found from the working folder.
        const QString working = QDir::currentPath();
        QDir::setCurrent(configDir.path());
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
        qputenv("QT_SCALE_FACTOR", screen.scale);
        std::printf("== screen %s\n", screen.name);
        std::fflush(stdout);
        QApplication app(argc, argv);
        QDir::setCurrent(working);
        tk::ApplyLook();
        if (screen.laptop) {
            LaptopLayoutTest test;
            failures += QTest::qExec(&test, argc, argv);
        } else {
            DenseScreenTest test;
            failures += QTest::qExec(&test, argc, argv);
        }
        // The translations go with this application; the next one installs its own.
        tk::UseTranslations({});
    }
    return failures == 0 ? 0 : 1;
}

#include "test_screens.moc"
