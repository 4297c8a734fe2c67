// Pictures of any kind in the editor: the fitting dialog behind the open
// commands, the command that makes all three sizes, drops on the views and
// the batch import with fitting.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>

#include "app/MainWindow.h"
#include "app/PathText.h"
#include "app/PictureBatch.h"
#include "app/StatusReport.h"
#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/ImageEdits.h"
#include "GuiTestSupport.h"
#include "picture/FaceMapping.h"
#include "picture/OpenFacePicture.h"
#include "picture/PictureFile.h"
#include "PictureFixtures.h"
#include "res/Strings.h"
#include "ui/FaceView.h"
#include "ui/FitDialog.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using morvex::guitest::GameWindow;
using morvex::guitest::ScriptedPrompts;

namespace {

// A picture of width x height as an indexed PNG file.
QString WritePicture(const test::TempDir& dir, const std::string& name, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(1 + (i % size_t(width) * 3 + i / size_t(width)) % 250);
    const std::filesystem::path path = dir.Folder() / name;
    if (!picture::WriteIndexedPng(path, pixels.data(), BuiltInPalette(), width, height)) qFatal("cannot write");
    return QStringOf(path);
}

std::vector<uint8_t> Mapped(const QString& path, FaceSize size, const FitOptions& options) {
    picture::DecodedPicture decoded;
    picture::DecodeFailure failure;
    if (!picture::DecodePicture(PathOf(path), &decoded, &failure)) qFatal("cannot decode");
    return MapFacePicture(decoded.View(), size, options);
}

std::vector<uint8_t> Current(MainWindow& dlg, FaceSize size) {
    const uint8_t* image = dlg.Document().CurrentImage(size);
    return std::vector<uint8_t>(image, image + FacePixelBytes(size));
}

// Runs the action on the fitting dialog once it is shown and running.
using WhenFitDialogShows = guitest::WhenShown<FitDialog>;

void Press(FitDialog& dialog, Qt::Key key) { QTest::keyClick(&dialog, key); }

// Delivered at once by sendEvent, so the caller can read the widget's new state on the next line.
// The buttons argument is the state after the event: left held for a press or a move, none for a
// release.
void SendMouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Plays a file drag from outside as the two events a view has to answer, both at its centre and
// both offering a copy of one local file URL.
void Drop(QWidget* view, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = view->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    // In a real drag the drop follows only when the view has accepted the enter event. sendEvent
    // would deliver the drop regardless, so the acceptance is checked here.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
}

// Answers the range dialog the batch import opens next with from and to.
void AnswerRange(int from, int to) {
    // Must be called before the command that opens the dialog, because that command does not
    // return until the dialog is closed. The zero timer waits for the next turn of the event loop,
    // which is then the dialog's own. The numbers are captured by value since AnswerRange has long
    // returned when the lambda runs.
    QTimer::singleShot(0, [from, to] {
        QWidget* range = QApplication::activeModalWidget();
        // With no modal dialog open there is nothing to answer, and the timer does not try again.
        if (!range) return;
        QList<QLineEdit*> fields = range->findChildren<QLineEdit*>();
        if (fields.size() >= 2) {
            // Relies on the order in which the dialog created its line edits: the first found is
            // the start of the range, the second its end.
            fields[0]->setText(QString::number(from));
            fields[1]->setText(QString::number(to));
        }
        // Sent even when the fields were not found, so that the modal dialog does not stay open
        // and hold up the test.
        QTest::keyClick(range, Qt::Key_Return);
    });
}

}  // namespace

class PicturesTest : public guitest::WindowTest {
    Q_OBJECT
private slots:
    void openFitsWithDefaultsOnReturn();
    void cancelChangesNothing();
    void frameFollowsDragAndWheel();
    void droppedFilesOpenForTheirView();
    void openTakesAFilesOwnColours();
    void allSizesFromOnePicture();
    void batchImportFitsPictures();
    void hugePictureIsFittedFromABoundedPreview();
    void batchImportNamesWhatItPassedOver();
    void batchImportAsksOnceBeforeFitting();
    void stoppedImportSaysWhatItDid();
};

// 打开 of a picture not of the size opens the dialog: cover, centred and
// diffuse, taken with Return; the buffer holds the mapping; nothing is
// committed before Replace.
void PicturesTest::openFitsWithDefaultsOnReturn() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    // Large enough to be previewed from a smaller copy; OK maps the picture itself.
    const QString path = WritePicture(files, "photo.png", 2000, 1500);
    m_prompts->AnswerOpenFile(path);
    int fit = -1, dither = -1;
    WhenFitDialogShows answer([&](FitDialog& dialog) {
        fit = dialog.FitChoice()->currentIndex();
        dither = dialog.DitherChoice()->currentIndex();
        QVERIFY(!dialog.SizeChoice()->isVisible());
        QCOMPARE(dialog.ActualView()->Image().size(), QSize(240, 240));
        // Enlarged twice where the dialog has room for it.
        dialog.resize(dialog.sizeHint());
        QApplication::processEvents();
        QCOMPARE(dialog.EnlargedView()->Span(), 2);
        Press(dialog, Qt::Key_Return);
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));
    QVERIFY(answer.ran);
    QCOMPARE(fit, 0);
    QCOMPARE(dither, 1);
    QCOMPARE(Current(*dlg, FaceSize::Large), Mapped(path, FaceSize::Large, FitOptions{}));
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), uint8_t(0));
    QVERIFY(m_prompts->messages.empty());
    // The status line says how the picture gets into the face ...
    QCOMPARE(dlg->StatusText(), guitest::Translated("EditCommands", "已打开 %1：选择“替换”（%2）才会把它放进头像 %3。")
                                    .arg("photo.png", QStringLiteral("Ctrl+R"), QStringLiteral("[000]")));
    // ... until a later step changes things and says nothing of its own.
    dlg->RunCommand(CommandId::FlipLargeH);
    QCOMPARE(dlg->StatusText(), QString());
}

void PicturesTest::cancelChangesNothing() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    const std::vector<uint8_t> before = Current(*dlg, FaceSize::Small);
    m_prompts->AnswerOpenFile(WritePicture(files, "photo.png", 64, 64));
    WhenFitDialogShows answer([](FitDialog& dialog) { Press(dialog, Qt::Key_Escape); });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenSmall));
    QVERIFY(answer.ran);
    QCOMPARE(Current(*dlg, FaceSize::Small), before);
    QVERIFY(m_prompts->messages.empty());
}

// Dragging moves the frame, the wheel zooms it, nearest and contain are
// taken; the result is the mapping with the options shown.
void PicturesTest::frameFollowsDragAndWheel() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    const QString path = WritePicture(files, "wide.png", 800, 400);
    m_prompts->AnswerOpenFile(path);
    FitOptions shown;
    WhenFitDialogShows answer([&](FitDialog& dialog) {
        FitSourceView* source = dialog.SourceView();
        const QRectF before = source->FrameRect();
        const QPointF from = before.center();
        SendMouse(source, QEvent::MouseButtonPress, from, Qt::LeftButton);
        SendMouse(source, QEvent::MouseMove, from + QPointF(40, 0), Qt::LeftButton);
        SendMouse(source, QEvent::MouseButtonRelease, from + QPointF(40, 0), Qt::NoButton);
        QCOMPARE(source->FrameRect().left(), before.left() + 40);
        QWheelEvent wheel(from, source->mapToGlobal(from), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(source, &wheel);
        QVERIFY(source->FrameRect().width() < before.width());
        dialog.DitherChoice()->setCurrentIndex(0);
        shown = dialog.Options(FaceSize::Large);
        Press(dialog, Qt::Key_Return);
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));
    QVERIFY(answer.ran);
    QCOMPARE(shown.dither, DitherMode::Nearest);
    QVERIFY(shown.offsetX > 0);
    QVERIFY(shown.zoom > 1.2);
    QCOMPARE(Current(*dlg, FaceSize::Large), Mapped(path, FaceSize::Large, shown));
}

// A face bitmap of the view's size dropped on it goes in verbatim; a text
// file gets the message naming it.
// Each drop returns to the drag's source first; what it opens (the picture,
// the fitting dialog, a message) comes after.
void PicturesTest::droppedFilesOpenForTheirView() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    std::vector<uint8_t> exact(kTinyPixelBytes);
    for (size_t i = 0; i < exact.size(); ++i) exact[i] = uint8_t(i % 251);
    QVERIFY(WriteBitmapFile(files.Folder() / "t.bmp", exact.data(), BuiltInPalette(), 32, 40));
    const std::vector<uint8_t> tiny = Current(*dlg, FaceSize::Tiny);
    Drop(dlg->ViewFor(FaceSize::Tiny), QStringOf(files.Folder() / "t.bmp"));
    QCOMPARE(Current(*dlg, FaceSize::Tiny), tiny);
    QTRY_COMPARE(Current(*dlg, FaceSize::Tiny), exact);

    // A picture to fit: the dialog opens after the drop returned, and its
    // answer goes into the view the picture was dropped on.
    const QString photo = WritePicture(files, "photo.png", 300, 200);
    bool dropReturned = false, openedAfterDrop = false;
    WhenFitDialogShows answer([&](FitDialog& dialog) {
        openedAfterDrop = dropReturned;
        Press(dialog, Qt::Key_Return);
    });
    Drop(dlg->ViewFor(FaceSize::Small), photo);
    dropReturned = true;
    QTRY_VERIFY(answer.ran);
    QVERIFY(openedAfterDrop);
    QCOMPARE(Current(*dlg, FaceSize::Small), Mapped(photo, FaceSize::Small, FitOptions{}));

    const std::vector<uint8_t> large = Current(*dlg, FaceSize::Large);
    test::WriteBytes(files.Path() / "notes.txt", {'h', 'i'});
    Drop(dlg->ViewFor(FaceSize::Large), QStringOf(files.Folder() / "notes.txt"));
    QVERIFY(m_prompts->messages.empty());
    QTRY_COMPARE(m_prompts->messages.size(), size_t(1));
    QCOMPARE(Current(*dlg, FaceSize::Large), large);
    QVERIFY(m_prompts->messages[0].text.contains(QStringLiteral("notes.txt")));
    QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
}

// A PNG exported by Morvex goes in as it is; a bitmap whose palette another
// program reordered goes in by its colours, keeping the face's own entries
// (its second white too), and the status line says so. Neither opens the
// fitting dialog.
void PicturesTest::openTakesAFilesOwnColours() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    WhenFitDialogShows unexpected([](FitDialog& dialog) { Press(dialog, Qt::Key_Escape); });
    std::vector<uint8_t> exported(kSmallPixelBytes);
    for (size_t i = 0; i < exported.size(); ++i) exported[i] = uint8_t(255 - i % 7);
    QVERIFY(picture::WriteIndexedPng(files.Folder() / "012S.png", exported.data(), BuiltInPalette(), 64, 80));
    m_prompts->AnswerOpenFile(QStringOf(files.Folder() / "012S.png"));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenSmall));
    QCOMPARE(Current(*dlg, FaceSize::Small), exported);

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Undo));
    std::vector<uint8_t> touched = Current(*dlg, FaceSize::Small);
    QVERIFY(std::count(touched.begin(), touched.end(), uint8_t(255)) > 0);
    std::fill(touched.begin(), touched.begin() + 64, uint8_t(200));
    std::vector<uint8_t> palette(kPaletteBytes), placed(touched.size());
    auto place = [](int index) { return (index * 7 + 3) % kPaletteEntries; };
    for (int i = 0; i < kPaletteEntries; ++i) std::copy_n(BuiltInPalette() + 4 * i, 4, palette.begin() + 4 * place(i));
    for (size_t i = 0; i < touched.size(); ++i) placed[i] = uint8_t(place(touched[i]));
    QVERIFY(WriteBitmapFile(files.Folder() / "reordered.bmp", placed.data(), palette.data(), 64, 80));
    m_prompts->AnswerOpenFile(QStringOf(files.Folder() / "reordered.bmp"));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenSmall));
    QCOMPARE(Current(*dlg, FaceSize::Small), touched);
    // What happened to its colours, then that Replace puts it into the face.
    QCOMPARE(dlg->StatusText(), guitest::Translated("EditCommands", "%1 的调色板不是游戏的调色板，已按其颜色换成游戏调色板中的同样颜色。")
                                        .arg("reordered.bmp") +
                                    QLatin1Char(' ') +
                                    guitest::Translated("EditCommands", "已打开 %1：选择“替换”（%2）才会把它放进头像 %3。")
                                        .arg("reordered.bmp", QStringLiteral("Ctrl+R"), QStringLiteral("[000]")));
    QVERIFY(!unexpected.ran);
    QVERIFY(m_prompts->messages.empty());
}

// The large by its frame, the small by its own, the tiny from the small.
void PicturesTest::allSizesFromOnePicture() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    const QString path = WritePicture(files, "photo.png", 500, 500);
    m_prompts->AnswerOpenFile(path);
    FitOptions smallOptions;
    WhenFitDialogShows answer([&](FitDialog& dialog) {
        QCOMPARE(dialog.SizeChoice()->count(), 2);
        dialog.SetEditedSize(FaceSize::Small);
        FitSourceView* source = dialog.SourceView();
        const QPointF at = source->FrameRect().center();
        QWheelEvent wheel(at, source->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(source, &wheel);
        smallOptions = dialog.Options(FaceSize::Small);
        QCOMPARE(dialog.Options(FaceSize::Large).zoom, 1.0);
        Press(dialog, Qt::Key_Return);
    });
    std::vector<std::vector<uint8_t>> before;
    for (FaceSize size : kAllFaceSizes) before.push_back(Current(*dlg, size));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenAllSizes));
    QVERIFY(answer.ran);
    QVERIFY(smallOptions.zoom > 1.2);
    QCOMPARE(Current(*dlg, FaceSize::Large), Mapped(path, FaceSize::Large, FitOptions{}));
    const std::vector<uint8_t> small = Mapped(path, FaceSize::Small, smallOptions);
    QCOMPARE(Current(*dlg, FaceSize::Small), small);
    std::vector<uint8_t> tiny(kTinyPixelBytes);
    MakeTinyFromSmall(small.data(), tiny.data());
    QCOMPARE(Current(*dlg, FaceSize::Tiny), tiny);
    // All three came in one step.
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Undo));
    for (FaceSize size : kAllFaceSizes) QCOMPARE(Current(*dlg, size), before[size_t(size)]);
}

void PicturesTest::batchImportFitsPictures() {
    test::TempDir in;
    GameWindow dlg(m_game->Folder());
    const QString path = WritePicture(in, "010S.png", 120, 90);
    test::WriteBytes(in.Path() / "011S.png", {0x89, 'P', 'N', 'G'});
    m_prompts->AnswerFolder(QStringOf(in.Folder()));
    m_prompts->AnswerMessage(tk::MessageResult::Yes);  // 适配
    AnswerRange(10, 11);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QCOMPARE(dlg->Document().Store().DirtyFlags(10), ImageBit(FaceSize::Small));
    QCOMPARE(dlg->Document().Store().DirtyFlags(11), uint8_t(0));
    const uint8_t* cached = dlg->Document().Store().CachedImage(10, FaceSize::Small);
    QVERIFY(cached);
    QCOMPARE(std::vector<uint8_t>(cached, cached + kSmallPixelBytes), Mapped(path, FaceSize::Small, FitOptions{}));
    // The question first (the one picture; the four bytes of 011S.png are no
    // picture), then the report.
    QCOMPARE(m_prompts->messages.size(), size_t(2));
    QVERIFY2(m_prompts->messages[0].text.contains(QStringLiteral("010S.png")) &&
                 !m_prompts->messages[0].text.contains(QStringLiteral("011S.png")),
             qPrintable(m_prompts->messages[0].text));
    QVERIFY2(m_prompts->messages[1].text.contains(QStringLiteral("011S.png")), qPrintable(m_prompts->messages[1].text));
    // The fitted import is one step of the history.
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Undo));
    QVERIFY(!dlg->Document().Store().CachedImage(10, FaceSize::Small) ||
            std::vector<uint8_t>(dlg->Document().Store().CachedImage(10, FaceSize::Small),
                                 dlg->Document().Store().CachedImage(10, FaceSize::Small) + kSmallPixelBytes) !=
                Mapped(path, FaceSize::Small, FitOptions{}));
    QCOMPARE(dlg->Document().Store().DirtyFlags(10), uint8_t(0));
}

// A picture of 256 M pixels: the dialog shows a preview of bounded size,
// keeps working as it is resized, and OK maps the face from the frame's
// part of the picture itself.
void PicturesTest::hugePictureIsFittedFromABoundedPreview() {
    test::TempDir files;
    GameWindow dlg(m_game->Folder());
    const std::array<std::array<uint8_t, 3>, 4> bands = {{{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}}};
    test::WriteBytes(files.Path() / "huge.png", test::StripedPng(16000, 16000, 8, bands));
    const QString path = QStringOf(files.Folder() / "huge.png");
    m_prompts->AnswerOpenFile(path);
    QSize preview;
    WhenFitDialogShows answer([&](FitDialog& dialog) {
        preview = QSize(dialog.Picture().Preview().width, dialog.Picture().Preview().height);
        QCOMPARE(dialog.Picture().Width(), 16000);
        for (int side : {500, 900, 700}) {
            dialog.resize(side + 300, side);
            QApplication::processEvents();
            QVERIFY(!dialog.ActualView()->Image().isNull());
        }
        Press(dialog, Qt::Key_Return);
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));
    QVERIFY(answer.ran);
    QVERIFY(std::max(preview.width(), preview.height()) <= picture::kPreviewSide);
    picture::OpenedFacePicture opened = picture::OpenFacePicture(PathOf(path), FaceSize::Large);
    QVERIFY(opened.picture);
    std::vector<uint8_t> expected;
    picture::DecodeFailure failure;
    QVERIFY(opened.picture->MapFace(FaceSize::Large, FitOptions{}, &expected, &failure));
    QCOMPARE(Current(*dlg, FaceSize::Large), expected);
    QVERIFY(m_prompts->messages.empty());
}

// The editor's import names the files it refused (the size's own text
// first) and those it passed over.
void PicturesTest::batchImportNamesWhatItPassedOver() {
    test::TempDir in;
    GameWindow dlg(m_game->Folder());
    WritePicture(in, "12S.png", 30, 30);
    test::WriteBytes(in.Path() / "010S.png", {0x89, 'P', 'N', 'G'});
    m_prompts->AnswerFolder(QStringOf(in.Folder()));
    AnswerRange(10, 20);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QCOMPARE(m_prompts->messages.size(), size_t(1));
    const QString text = m_prompts->messages[0].text;
    QVERIFY2(text.startsWith(text::WrongBitmapText(SizeIndex(FaceSize::Small)) + QStringLiteral("\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("010S.png：")), qPrintable(text));
    const QString passedOver =
        guitest::Translated("PictureBatch", "%1：未被查找，导入查找的文件名为 %2 至 %3 (或 .png、.jpg、.gif 等)")
            .arg("12S.png", "010S.bmp", "020S.bmp");
    QVERIFY2(text.contains(passedOver), qPrintable(text));
}

// A 256-colour bitmap of the wrong size and a PNG among good bitmaps: one
// question names the two before anything is fitted; 适配 fits them, 跳过
// imports the good bitmap only, 取消 imports nothing; the report names the
// faces fitted or skipped.
void PicturesTest::batchImportAsksOnceBeforeFitting() {
    struct Case {
        tk::MessageResult answer;
        std::vector<int> changed;
        const char* reportHeading;  // the part of the report that names 011 and 012, or none
    };
    const Case cases[] = {
        {tk::MessageResult::Yes, {10, 11, 12}, "下列图片已适配成头像(铺满，居中)：\n%1"},
        {tk::MessageResult::No, {10}, "下列图片不是%1×%2、只用游戏调色板中颜色的256色位图，已跳过，头像没有改变：\n%3"},
        {tk::MessageResult::Cancel, {}, nullptr},
    };
    test::TempDir in;
    const std::vector<uint8_t> face(size_t(kSmallPixelBytes), 7);
    QVERIFY(WriteBitmapFile(in.Folder() / "010S.bmp", face.data(), BuiltInPalette(), 64, 80));
    const std::vector<uint8_t> wrong(size_t(80 * 64), 9);
    QVERIFY(WriteBitmapFile(in.Folder() / "011S.bmp", wrong.data(), BuiltInPalette(), 80, 64));
    WritePicture(in, "012S.png", 100, 100);
    for (const Case& c : cases) {
        m_game = std::make_unique<guitest::GameDir>();
        m_prompts->Clear();
        GameWindow dlg(m_game->Folder());
        m_prompts->AnswerFolder(QStringOf(in.Path().string()));
        m_prompts->AnswerMessage(c.answer);
        AnswerRange(10, 12);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
        const QString question = m_prompts->messages.at(0).text;
        QVERIFY2(question.contains("011S.bmp") && question.contains("012S.png") && !question.contains("010S.bmp"),
                 qPrintable(question));
        QCOMPARE(m_prompts->messages[0].buttons, tk::MessageButtons::YesNoCancel);
        QCOMPARE(m_prompts->messages[0].buttonTexts.size(), 2);
        for (int slot = 10; slot <= 12; ++slot) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), slot) != c.changed.end();
            QCOMPARE(dlg->Document().Store().DirtyFlags(slot), changed ? ImageBit(FaceSize::Small) : uint8_t(0));
        }
        if (!c.reportHeading) {
            QCOMPARE(m_prompts->messages.size(), size_t(1));
            QCOMPARE(dlg->StatusText(), guitest::Translated("PictureBatch", "没有导入头像：导入已取消。"));
            continue;
        }
        QCOMPARE(m_prompts->messages.size(), size_t(2));
        const QString report = m_prompts->messages[1].text;
        const QString heading = guitest::Translated("PictureBatch", c.reportHeading).section('\n', 0, 0);
        const QString heading64x80 = heading.contains("%1") ? heading.arg("64").arg("80") : heading;
        QVERIFY2(report.contains(heading64x80), qPrintable(report));
        const QString fileAndFace = guitest::Translated("PictureBatch", "%1 → 头像 %2");
        for (const auto& [name, slot] : {std::pair{"011S.bmp", 11}, {"012S.png", 12}})
            QVERIFY2(report.contains(fileAndFace.arg(name, QString::fromLatin1(dlg->Document().Label(slot)))),
                     qPrintable(report));
        QCOMPARE(dlg->StatusText(), ImportedStatus(int(c.changed.size()), 0, FaceSize::Small, in.Folder()));
    }
}

// Stopped during the import: the progress counts the files found, the
// status line says what was imported before the stop, never the text of
// an earlier command.
void PicturesTest::stoppedImportSaysWhatItDid() {
    // Pictures large enough that fitting them takes a while.
    test::TempDir in;
    constexpr int kFiles = 60;
    const QString first = WritePicture(in, BatchFileName(0, FaceSize::Small, kPngExtension), 1200, 1200);
    for (int slot = 1; slot < kFiles; ++slot)
        QVERIFY(QFile::copy(first, QStringOf(in.Folder() / BatchFileName(slot, FaceSize::Small, kPngExtension))));
    GameWindow dlg(m_game->Folder());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));  // a status of an earlier command
    const QString earlier = dlg->StatusText();
    SetImportProgressDelayForTesting(0);
    int maximum = -1;
    QString statusDuring;
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        for (QProgressDialog* progress : dlg->findChildren<QProgressDialog*>())
            if (progress->isVisible()) {
                maximum = progress->maximum();
                statusDuring = dlg->StatusText();
                // As the user stops it: the dialog's button.
                QPushButton* button = progress->findChild<QPushButton*>();
                QVERIFY(button);
                button->click();
                stopper.stop();
            }
    });
    m_prompts->AnswerFolder(QStringOf(in.Path().string()));
    m_prompts->AnswerMessage(tk::MessageResult::Yes);  // fit them
    AnswerRange(0, kFiles - 1);
    stopper.start();
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    SetImportProgressDelayForTesting(400);
    QCOMPARE(maximum, kFiles);
    QVERIFY2(statusDuring != earlier && statusDuring.contains(QStringOf(in.Folder())),
             qPrintable(statusDuring));
    int imported = 0;
    for (int slot = 0; slot < kFiles; ++slot) imported += dlg->Document().Store().DirtyFlags(slot) != 0;
    QVERIFY(imported < kFiles);
    QCOMPARE(dlg->StatusText(), ImportStoppedStatus(imported, FaceSize::Small, in.Folder()));
    QCOMPARE(m_prompts->messages.size(), size_t(2));  // the question, then the report
    QVERIFY2(m_prompts->messages[1].text.startsWith(
                 guitest::Translated("PictureBatch", "导入已取消；取消前已导入%n个头像。", imported)),
             qPrintable(m_prompts->messages[1].text));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PicturesTest)
#include "test_pictures.moc"
