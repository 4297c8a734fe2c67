// Open, mirror, derive, Replace and Save driven through the main window's
// menus, the views' context menus and double-clicks, with the game files
// checked byte for byte afterwards.
#include <QApplication>
#include <QContextMenuEvent>
#include <QtTest>

#include "platform/Paths.h"
#include "facedata/Bitmap.h"
#include "app/MainWindow.h"
#include "app/SaveReport.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "drawing/DemoGame.h"
#include "GuiTestSupport.h"
#include "platform/OsFile.h"
#include "app/PathText.h"
#include "app/StatusReport.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using morvex::guitest::GameWindow;
using morvex::guitest::ScriptedPrompts;

namespace {

// Each pixel is i * 7 + i / 13 + seed * 31, cut to one byte. The i / 13 term stops the values from
// simply repeating every 256 pixels, and seeds shift the whole pattern. With seed 1, pixel 0 is 31
// and pixel 13 is 91 + 1 + 31 = 123. The image is not symmetric, so a flip always shows in a
// comparison.
std::vector<uint8_t> Pattern(FaceSize size, int seed) {
    std::vector<uint8_t> pixels(size_t(FacePixelBytes(size)));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / 13 + size_t(seed) * 31) & 0xFF);
    return pixels;
}

// `pixels` must hold width * height palette indices, row by row. A failed write ends the whole run
// through qFatal, because no later check would mean anything without the file.
QString WriteBitmap(const test::TempDir& dir, const std::string& name, const std::vector<uint8_t>& pixels,
                    int width, int height) {
    const std::filesystem::path path = dir.Folder() / name;
    if (!WriteBitmapFile(path, pixels.data(), BuiltInPalette(), width, height)) qFatal("cannot write %s", name.c_str());
    return QStringOf(path);
}

// Copies the pixels out of the document, so a snapshot taken before a command stays as it was
// while the command changes the buffer.
std::vector<uint8_t> Current(MainWindow& dlg, FaceSize size) {
    const uint8_t* image = dlg.Document().CurrentImage(size);
    return std::vector<uint8_t>(image, image + FacePixelBytes(size));
}

// The pixels of base record `record` of the size's archive as the file holds them.
std::vector<uint8_t> RecordOnDisk(const guitest::GameDir& game, FaceSize size, int record) {
    // The file is read again on each call, so the result shows what a save has written and not
    // what the window holds in memory.
    std::vector<uint8_t> file = test::ReadBytes(test::GameFile(game.Path(), ArchiveFile(FaceSet::Base, size)));
    // The record must lie wholly inside the file: the iterators are moved without a bounds check.
    auto at = file.begin() + RecordPixelOffset(size, record);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

// Rebuilds what a record of the test game holds before any save, to compare with RecordOnDisk for
// records that must stay untouched.
std::vector<uint8_t> ArchivePattern(FaceSize size, int record) {
    std::vector<uint8_t> pixels(size_t(FacePixelBytes(size)));
    for (int i = 0; i < FacePixelBytes(size); ++i) pixels[size_t(i)] = test::PatternPixel(size, record, i);
    return pixels;
}

// Picks a command from the view's context menu as a right-click would.
void ChooseFromContextMenu(ScriptedPrompts& prompts, QWidget* view, std::optional<CommandId> command) {
    // The answer must be queued first: sendEvent below returns only after the view has handled the
    // event, so the menu opens and closes inside that call. An empty `command` dismisses the menu.
    prompts.AnswerPopup(command);
    const QPoint at = view->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
}

// The palette index whose colour lies nearest to (r, g, b).
uint8_t NearestIndex(int r, int g, int b) {
    const uint8_t* pal = BuiltInPalette();
    // The starting distance is above the largest possible one for byte colours, 3 * 255 * 255 =
    // 195075, so entry 0 is always taken first. Among equal distances the lowest index wins,
    // because the comparison is strict.
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < kPaletteEntries; ++i) {
        // Palette entries take four bytes in the order blue, green, red, and a fourth that is not
        // read here.
        const int dr = pal[4 * i + 2] - r, dg = pal[4 * i + 1] - g, db = pal[4 * i] - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) bestDistance = distance, best = i;
    }
    return uint8_t(best);
}

// A simple drawn portrait for the README picture: head, hair, eyes, mouth.
std::vector<uint8_t> DrawnPortrait(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width * height));
    const uint8_t skin = NearestIndex(230, 190, 150), hair = NearestIndex(60, 40, 30), eye = NearestIndex(20, 20, 40),
                  mouth = NearestIndex(180, 60, 60), coat = NearestIndex(60, 80, 140);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel centres are mapped to u from -0.5 to 0.5 and v from 0 to 1, so the same
            // drawing fits both 240 x 240 and 64 x 80. In a 64 pixel row, x = 0 gives u = 0.5 / 64
            // - 0.5, about -0.492.
            const double u = (x + 0.5) / width - 0.5, v = (y + 0.5) / height;
            // Starts with the background, which gets lighter downwards. The layers below overwrite
            // it in turn, so their order decides what lies on top: coat, head, eyes, mouth.
            uint8_t c = NearestIndex(90 + int(100 * v), 120 + int(60 * v), 170);
            // Below 1 inside an ellipse centred at v = 0.45, with a half width of 0.3 and a half
            // height of about 0.316.
            const double head = (u * u) / 0.09 + (v - 0.45) * (v - 0.45) / 0.1;
            // The shoulders widen downwards: at v = 0.8 they reach |u| = 0.2, at the bottom edge
            // about 0.28.
            if (v > 0.78 && u * u < 0.2 * (v - 0.6)) c = coat;
            // Hair covers the head above v = 0.28 and, down to v = 0.45, also its outer rim, where
            // `head` lies between 0.75 and 1. The rest of the head is skin.
            if (head < 1.0) c = v < 0.28 || (head > 0.75 && v < 0.45) ? hair : skin;
            // Two discs of radius 0.03, one on each side of the centre line.
            for (double ex : {-0.1, 0.1})
                if ((u - ex) * (u - ex) + (v - 0.42) * (v - 0.42) < 0.0009) c = eye;
            if (u * u < 0.006 && v > 0.6 && v < 0.63) c = mouth;
            pixels[size_t(y * width + x)] = c;
        }
    return pixels;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // The filter stays installed until the counter is destroyed; QObject then removes it from the
    // widget, so a counter may live for a single loop pass.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }
};

// Selects through the list, as a user would, and lets pending events run before checking that the
// document followed. A failed QCOMPARE marks the test as failed but returns only from this helper,
// so the calling test goes on.
void SelectFace(MainWindow& dlg, int slot) {
    dlg.FaceList()->SelectAndShow(slot);
    QCoreApplication::processEvents();
    QCOMPARE(dlg.Document().CurrentSlot(), slot);
}

}  // namespace

// Qt Test runs the private slots in turn and calls a test once for each row of its _data slot. The
// tests share no window or game folder: each builds its own, so they do not depend on their order.
class EditCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so no window is created before the settings have been
    // switched.
    void initTestCase() { guitest::UseTemporarySettings(); }

    void refusedBitmapLeavesImage_data();
    void refusedBitmapLeavesImage();
    void editsReachTheirRecordsOnSave();
    void editsRepaintTheirView();
    void contextMenusOfferTheirSizesCommands();
    void ctrlRWithListFocusedCommits();
    void failedSaveKeepsFlags();
    void editingPicture();
    void replaceSaysWhichImagesItReplaced();
};

void EditCommandsTest::refusedBitmapLeavesImage_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fileWidth");   // 0: a file that is no bitmap at all
    QTest::addColumn<int>("fileHeight");
    QTest::addColumn<bool>("byDoubleClick");
    // Empty when no message box may appear, as for a cancelled dialog.
    QTest::addColumn<QString>("message");
    // A bitmap of another size is no longer refused: it is fitted (see test_pictures).
    const QString shortBitmap =
        guitest::Translated("OpenPicture", "找到的是%1×%2、%3位色、压缩方式 无 的位图。").arg("64", "80", "8") +
        QLatin1Char(' ') + guitest::Translated("OpenPicture", "文件在像素数据中途就结束了。");
    const QString notPicture = guitest::Translated("OpenPicture", "这不是可以识别的图片。");
    // The message is expected to give the size and depth found as well as the early end of the
    // data, so the headers must still be readable in the cut file.
    QTest::newRow("large given a truncated bitmap") << int(FaceSize::Large) << 64 << 80 << false << shortBitmap;
    QTest::newRow("small given a text file") << int(FaceSize::Small) << 0 << 0 << true << notPicture;
    QTest::newRow("tiny given a text file") << int(FaceSize::Tiny) << 0 << 0 << false << notPicture;
    // A negative width makes the file dialog handler return no path, which stands for Cancel.
    QTest::newRow("tiny dialog cancelled") << int(FaceSize::Tiny) << -1 << -1 << true << QString();
}

void EditCommandsTest::refusedBitmapLeavesImage() {
    QFETCH(int, size);
    QFETCH(int, fileWidth);
    QFETCH(int, fileHeight);
    QFETCH(bool, byDoubleClick);
    QFETCH(QString, message);
    const FaceSize faceSize = FaceSize(size);
    // Indexed by the numeric value of FaceSize, so the entries must stay in the order large,
    // small, tiny.
    static constexpr CommandId kOpenCommand[] = {CommandId::OpenLarge, CommandId::OpenSmall, CommandId::OpenTiny};

    guitest::GameDir game;
    test::TempDir files;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    QStringList filtersAsked;
    // Stands in for the file dialog. It records the filters it was given and creates the row's
    // file only when asked, so a row whose command never opens the dialog fails at the filter
    // check below.
    tk::SetOpenFileHandler([&](const QStringList& filters, const QString&) -> std::optional<QString> {
        filtersAsked = filters;
        if (fileWidth < 0) return std::nullopt;
        if (fileWidth == 0) {
            test::WriteBytes(files.Path() / "notes.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
            return QStringOf(files.Folder() / "notes.bmp");
        }
        // A bitmap cut short inside its pixels.
        const QString path = WriteBitmap(files, "short.bmp", std::vector<uint8_t>(size_t(fileWidth * fileHeight), 9),
                                         fileWidth, fileHeight);
        std::vector<uint8_t> bytes = test::ReadBytes(files.Path() / "short.bmp");
        // The 64 x 80 image needs 5120 bytes for its pixels alone, while 1178 bytes remain in the
        // whole file, so the data is certain to end early.
        bytes.resize(1078 + 100);
        test::WriteBytes(files.Path() / "short.bmp", bytes);
        return path;
    });
    const std::vector<uint8_t> before = Current(*dlg, faceSize);

    if (byDoubleClick)
        QTest::mouseDClick(dlg->ViewFor(faceSize), Qt::LeftButton, {}, QPoint(5, 5));
    else
        QVERIFY(guitest::TriggerMenuCommand(*dlg, kOpenCommand[size]));

    // Compares the second and third filters only; the first is left unchecked. If the dialog was
    // never opened the list is empty and this fails.
    QCOMPARE(filtersAsked.mid(1, 2), (QStringList{"Bitmap fils (*.bmp; *.dib)", "All files (*.*)"}));
    QCOMPARE(Current(*dlg, faceSize), before);
    // No face was selected, so face 0 is the current one.
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), uint8_t(0));
    if (message.isEmpty()) {
        QVERIFY(prompts.messages.empty());
    } else {
        QCOMPARE(prompts.messages.size(), size_t(1));
        // What the size takes (its own text, first), what is wrong, and the file.
        const QString text = prompts.messages[0].text;
        // The first two lines name the size the view takes, for example 240×240 for large. Section
        // 2, counted from zero, is therefore the third line and must hold the reason; the file's
        // line has to follow somewhere after a line break.
        QVERIFY2(text.startsWith(QStringLiteral("图片格式不正确！\n请指定%1×%2的256色位图！\n")
                                     .arg(FaceWidth(faceSize))
                                     .arg(FaceHeight(faceSize))) &&
                     text.section(QLatin1Char('\n'), 2, 2).contains(message) && text.contains(QStringLiteral("\n文件：")),
                 qPrintable(text));
        QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Error);
        QCOMPARE(prompts.messages[0].buttons, tk::MessageButtons::Ok);
        QCOMPARE(prompts.messages[0].owner, static_cast<QWidget*>(dlg.get()));
    }
}

// Large opened and mirrored left to right, small opened and mirrored top to
// bottom, tiny derived from the mirrored small, then Replace and Save: each
// image lands at face 5's record and nothing else in the archives changes.
void EditCommandsTest::editsReachTheirRecordsOnSave() {
    guitest::GameDir game;
    test::TempDir files;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    // Face 5 has a neighbour on each side, so a record written one place too early or too late
    // would show up in face 4 or 6.
    SelectFace(*dlg, 5);

    const std::vector<uint8_t> large = Pattern(FaceSize::Large, 1);
    const std::vector<uint8_t> small = Pattern(FaceSize::Small, 2);
    // Answers are used up in the order they are queued, so the large file has to come before the
    // small one, as the two Open commands do below.
    prompts.AnswerOpenFile(WriteBitmap(files, "large.bmp", large, 240, 240));
    prompts.AnswerOpenFile(WriteBitmap(files, "small.bmp", small, 64, 80));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));
    ChooseFromContextMenu(prompts, dlg->ViewFor(FaceSize::Small), CommandId::OpenSmall);
    QCOMPARE(Current(*dlg, FaceSize::Large), large);
    QCOMPARE(Current(*dlg, FaceSize::Small), small);

    ChooseFromContextMenu(prompts, dlg->ViewFor(FaceSize::Large), CommandId::FlipLargeH);
    ChooseFromContextMenu(prompts, dlg->ViewFor(FaceSize::Small), CommandId::FlipSmallV);
    // Must come after the flip: the tiny image is made from the small buffer as it is now, and
    // wantTiny below is built from the mirrored pixels.
    ChooseFromContextMenu(prompts, dlg->ViewFor(FaceSize::Small), CommandId::MakeTiny);
    QVERIFY(prompts.messages.empty());
    // Edits stay in the current-face buffers until Replace.
    QCOMPARE(dlg->Document().Store().DirtyFlags(5), uint8_t(0));

    // The expected images are worked out here from the source patterns, without the program's own
    // flip and shrink code. In the large one, column 0 takes column 239 of the same row.
    std::vector<uint8_t> wantLarge(large.size()), wantSmall(small.size()), wantTiny(static_cast<size_t>(kTinyPixelBytes));
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 240; ++c) wantLarge[size_t(r * 240 + c)] = large[size_t(r * 240 + 239 - c)];
    // Row 0 takes row 79, and the columns stay in place.
    for (int r = 0; r < 80; ++r)
        for (int c = 0; c < 64; ++c) wantSmall[size_t(r * 64 + c)] = small[size_t((79 - r) * 64 + c)];
    // Each tiny pixel is the top left one of a 2 x 2 block, with no averaging, since the values
    // are palette indices. Row 1, column 1 takes small pixel 2 * 64 + 2 = 130.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 32; ++c) wantTiny[size_t(r * 32 + c)] = wantSmall[size_t(2 * r * 64 + 2 * c)];
    QCOMPARE(Current(*dlg, FaceSize::Large), wantLarge);
    QCOMPARE(Current(*dlg, FaceSize::Small), wantSmall);
    QCOMPARE(Current(*dlg, FaceSize::Tiny), wantTiny);

    // repaint() draws at once, so the visible thumbnails exist before the count is read. Otherwise
    // thumbnails made for the first time would be counted as caused by Replace.
    dlg->FaceList()->viewport()->repaint();
    const int made = dlg->FaceList()->Model()->ThumbnailsMade();
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));
    QCOMPARE(dlg->Document().Store().DirtyFlags(5), kImageBits);
    // The list makes just this face's thumbnail again and shows the new small image.
    dlg->FaceList()->viewport()->repaint();
    QCOMPARE(dlg->FaceList()->Model()->ThumbnailsMade(), made + 1);
    const QImage thumb = dlg->FaceList()->Model()->Thumbnail(5);
    QCOMPARE(thumb.size(), QSize(64, 80));
    const uint8_t* pal = BuiltInPalette();
    // The samples take both ends of the first row, the start of the second, one pixel inside (2000
    // is row 31, column 16) and the last pixel, so a wrong row length or order shows. The mask
    // drops the alpha byte.
    for (int i : {0, 1, 63, 64, 2000, 5119}) {
        const uint8_t index = wantSmall[size_t(i)];
        QCOMPARE(thumb.pixel(i % 64, i / 64) & 0xFFFFFF,
                 uint32_t(pal[4 * index + 2]) << 16 | uint32_t(pal[4 * index + 1]) << 8 | pal[4 * index]);
    }

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QVERIFY(prompts.messages.empty());
    // The status line says how many faces went into which folder.
    QCOMPARE(dlg->StatusText(), SavedStatus(1, 0, game.Folder()));
    QCOMPARE(dlg->Document().Store().DirtyFlags(5), uint8_t(0));
    QCOMPARE(RecordOnDisk(game, FaceSize::Large, 5), wantLarge);
    QCOMPARE(RecordOnDisk(game, FaceSize::Small, 5), wantSmall);
    QCOMPARE(RecordOnDisk(game, FaceSize::Tiny, 5), wantTiny);
    for (FaceSize size : kAllFaceSizes)
        for (int neighbour : {4, 6}) QCOMPARE(RecordOnDisk(game, size, neighbour), ArchivePattern(size, neighbour));
}

// Each command from a view's context menu repaints the view whose buffer it
// changed: deriving the tiny image, chosen on the small view, repaints the tiny one.
void EditCommandsTest::editsRepaintTheirView() {
    struct Case {
        CommandId command;
        FaceSize menuOf;
        FaceSize repainted;
    };
    // All rows run in one window and build on each other: the three Open rows put patterns without
    // symmetry in the buffers, so the flips that follow really change pixels.
    const Case cases[] = {
        {CommandId::OpenLarge, FaceSize::Large, FaceSize::Large},   {CommandId::OpenSmall, FaceSize::Small, FaceSize::Small},
        {CommandId::OpenTiny, FaceSize::Tiny, FaceSize::Tiny},      {CommandId::FlipLargeH, FaceSize::Large, FaceSize::Large},
        {CommandId::FlipLargeV, FaceSize::Large, FaceSize::Large}, {CommandId::FlipSmallH, FaceSize::Small, FaceSize::Small},
        {CommandId::FlipSmallV, FaceSize::Small, FaceSize::Small}, {CommandId::FlipTinyH, FaceSize::Tiny, FaceSize::Tiny},
        {CommandId::FlipTinyV, FaceSize::Tiny, FaceSize::Tiny},    {CommandId::MakeTiny, FaceSize::Small, FaceSize::Tiny},
    };
    guitest::GameDir game;
    test::TempDir files;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    for (const Case& c : cases) {
        const FaceSize size = c.repainted;
        const bool opens = c.command == CommandId::OpenLarge || c.command == CommandId::OpenSmall ||
                           c.command == CommandId::OpenTiny;
        // The seed is the row's position plus one, so each opened file differs. Taking the address
        // of `c` works only because the loop variable is a reference into `cases`.
        if (opens)
            prompts.AnswerOpenFile(
                WriteBitmap(files, "face.bmp", Pattern(size, int(&c - cases) + 1), FaceWidth(size), FaceHeight(size)));
        // Lets paints left over from the previous row happen before the counter is installed, so
        // they are not credited to this command.
        QCoreApplication::processEvents();
        PaintCounter counter(dlg->ViewFor(size));
        const std::vector<uint8_t> before = Current(*dlg, size);
        ChooseFromContextMenu(prompts, dlg->ViewFor(c.menuOf), c.command);
        QVERIFY2(Current(*dlg, size) != before, qPrintable(CommandName(c.command)));
        // A repaint may be only scheduled when the command returns, so this keeps running the
        // event loop until a paint arrives or the wait times out.
        QTRY_VERIFY2(counter.paints > 0, qPrintable(CommandName(c.command)));
        prompts.Clear();
    }
}

// Each view's context menu offers its size's commands; the one chosen runs,
// a dismissed menu runs nothing.
void EditCommandsTest::contextMenusOfferTheirSizesCommands() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    // Entries read label=command, with "-" for a separator, in menu order. The outer order is that
    // of SizeIndex, and `chosen` below must follow it too.
    const QStringList expected[] = {
        {"打开(&O)...=OpenLarge", "在外部编辑器中编辑(&X)=EditOutsideLarge", "-", "竖直翻转(&V)=FlipLargeV",
         "水平翻转(&H)=FlipLargeH"},
        {"打开(&O)...=OpenSmall", "在外部编辑器中编辑(&X)=EditOutsideSmall", "-", "竖直翻转(&V)=FlipSmallV",
         "水平翻转(&H)=FlipSmallH", "-", "生成微头像(&T)=MakeTiny"},
        {"打开(&O)...=OpenTiny", "在外部编辑器中编辑(&X)=EditOutsideTiny", "-", "竖直翻转(&V)=FlipTinyV",
         "水平翻转(&H)=FlipTinyH"},
    };
    const std::optional<CommandId> chosen[] = {CommandId::FlipLargeV, CommandId::MakeTiny, std::nullopt};
    std::vector<std::vector<uint8_t>> before;
    for (FaceSize size : kAllFaceSizes) before.push_back(Current(*dlg, size));
    for (FaceSize size : kAllFaceSizes) {
        const int i = SizeIndex(size);
        ChooseFromContextMenu(prompts, dlg->ViewFor(size), chosen[i]);
        QCOMPARE(prompts.popups.back(), expected[i]);
    }
    // The chosen commands ran; the dismissed popup ran nothing.
    QCOMPARE(dlg->Document().HistoryCount(), 2);
    QVERIFY(Current(*dlg, FaceSize::Large) != before[0]);
    // MakeTiny was chosen on the small view but only reads that image. The tiny one differs
    // because of it, although the tiny view's own menu was dismissed.
    QCOMPARE(Current(*dlg, FaceSize::Small), before[1]);
    QVERIFY(Current(*dlg, FaceSize::Tiny) != before[2]);
}

void EditCommandsTest::ctrlRWithListFocusedCommits() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    SelectFace(*dlg, 3);
    dlg->RunCommand(CommandId::FlipTinyH);  // an edit, for Replace to commit
    // A widget reports focus only while its window is active, so both are waited for before the
    // key is sent.
    dlg->activateWindow();
    dlg->FaceList()->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    QTRY_VERIFY(dlg->FaceList()->hasFocus());

    QTest::keyClick(dlg->FaceList(), Qt::Key_R, Qt::ControlModifier);

    // Only the tiny image was edited, yet all three bits are set: Replace flags the whole face,
    // while the status line names just the edited images.
    QCOMPARE(dlg->Document().Store().DirtyFlags(3), kImageBits);
    // The key press must not have moved the list to another face.
    QCOMPARE(dlg->Document().CurrentSlot(), 3);
}

// A save whose small-archive writes fail says so and keeps what it could not
// write flagged; the next save writes it.
void EditCommandsTest::failedSaveKeepsFlags() {
    guitest::GameDir game;
    test::TempDir files;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    const std::vector<uint8_t> small = Pattern(FaceSize::Small, 3);
    prompts.AnswerOpenFile(WriteBitmap(files, "small.bmp", small, 64, 80));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenSmall));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));

    const std::string smallArchive(FaceFileName(FaceFileId::BaseSmall));
    // Returning true makes the write fail. The hook matches any path ending in the small archive's
    // name, whatever the offset or length; the size check comes first because the subtraction
    // would wrap around for a shorter path.
    SetWriteFaultHookForTesting([&](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        return path.size() >= smallArchive.size() && path.compare(path.size() - smallArchive.size(), smallArchive.size(), smallArchive) == 0;
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    // The hook has to go before the second save, which would otherwise fail too. It also refers to
    // the local `smallArchive`, so it must not outlive this test.
    SetWriteFaultHookForTesting({});

    QCOMPARE(prompts.messages.size(), size_t(1));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Error);
    // One image that could not be written puts the whole face in the second count, and none in the
    // first.
    QCOMPARE(dlg->StatusText(), SavedStatus(0, 1, game.Folder()));
    QVERIFY(dlg->Document().Store().DirtyFlags(0) & ImageBit(FaceSize::Small));
    QVERIFY(dlg->Document().Store().IsModified());
    // The failed save left the old record as it was.
    QCOMPARE(RecordOnDisk(game, FaceSize::Small, 0), ArchivePattern(FaceSize::Small, 0));
    QCOMPARE(RecordOnDisk(game, FaceSize::Large, 0), Current(*dlg, FaceSize::Large));

    prompts.Clear();
    // No second Replace is needed: the store still holds the small image and its flag, so saving
    // again is enough.
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QVERIFY(prompts.messages.empty());
    QCOMPARE(dlg->StatusText(), SavedStatus(1, 0, game.Folder()));
    // Nothing is pending now: Save is greyed.
    QVERIFY(!guitest::MenuAction(*dlg, CommandId::SaveFiles)->isEnabled());
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), uint8_t(0));
    QCOMPARE(RecordOnDisk(game, FaceSize::Small, 0), small);
}

// Writes the README's picture of the editing workflow to the file named by
// MORVEX_EDITING_PICTURE: a face opened, mirrored and replaced (the list's
// thumbnail shows it). Skipped in normal runs.
void EditCommandsTest::editingPicture() {
    const QString target = qEnvironmentVariable("MORVEX_EDITING_PICTURE");
    if (target.isEmpty()) QSKIP("set MORVEX_EDITING_PICTURE to write the picture");
    test::TempDir game, files;
    std::string error;
    QVERIFY2(WriteDemoGame(game.Folder(), &error), error.c_str());
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    dlg->resize(760, 520);
    SelectFace(*dlg, 2);
    // The same portrait is drawn at both sizes, and the tiny image is then derived from the small
    // one, so the three views show one face.
    prompts.AnswerOpenFile(WriteBitmap(files, "large.bmp", DrawnPortrait(240, 240), 240, 240));
    prompts.AnswerOpenFile(WriteBitmap(files, "small.bmp", DrawnPortrait(64, 80), 64, 80));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenSmall));
    ChooseFromContextMenu(prompts, dlg->ViewFor(FaceSize::Small), CommandId::MakeTiny);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));
    // Handles pending updates first, so the grabbed window already shows the replaced images.
    QCoreApplication::processEvents();
    QVERIFY(dlg->grab().save(target, "PNG"));
}

// The list shows one size only: the status line names the images a
// Replace committed, the large one alone included.
void EditCommandsTest::replaceSaysWhichImagesItReplaced() {
    struct Case {
        std::vector<CommandId> edits;
        uint8_t replaced;
    };
    const Case cases[] = {
        {{CommandId::FlipLargeH}, ImageBit(FaceSize::Large)},
        {{CommandId::FlipSmallV, CommandId::FlipTinyH}, uint8_t(ImageBit(FaceSize::Small) | ImageBit(FaceSize::Tiny))},
        {{CommandId::FlipLargeV, CommandId::FlipSmallH, CommandId::FlipTinyV}, kImageBits},
    };
    // Every row gets a new game folder and window, so its status text and undo history owe nothing
    // to the row before.
    for (const Case& c : cases) {
        guitest::GameDir game;
        ScriptedPrompts prompts;
        GameWindow dlg(game.Folder());
        SelectFace(*dlg, 3);
        // Runs the edits directly, without menus; only Replace goes through the main menu here.
        for (CommandId edit : c.edits) dlg->RunCommand(edit);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));
        const QString said = guitest::Translated("EditCommands", "已替换头像 %1 的图像：%2")
                                 .arg(QString::fromLatin1(dlg->Document().Label(3)), FacePartsText(c.replaced));
        QCOMPARE(dlg->StatusText(), said);
        // Another face shown changes nothing: the text stays true and stays;
        // an undo changes things and says nothing, and the text goes.
        dlg->RunCommand(CommandId::NextFace);
        QCOMPARE(dlg->StatusText(), said);
        // The undo runs while the next face is shown, after the text has survived that change, so
        // clearing it can only be the work of the undo.
        dlg->RunCommand(CommandId::Undo);
        QCOMPARE(dlg->StatusText(), QString());
        QVERIFY(prompts.messages.empty());
    }
}

// Creates the QApplication and runs the slots. The .moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(EditCommandsTest)
#include "test_edit_commands.moc"
