// The editor in English: its menus, its questions and messages, the fitting
// and number dialogs with Qt's own buttons; the language switch of the view
// menu; which language a session starts in; and no menu whose items share a
// mnemonic, in either language.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>

#include "GuiTestSupport.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/Language.h"
#include "app/OpenPicture.h"
#include "app/PathText.h"
#include "facedata/Bitmap.h"
#include "picture/PictureFile.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Translation.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "ui/FitDialog.h"
#include "ui/GoToDialog.h"
#include "ui/RangeDialog.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;
using tk::MessageResult;

namespace {

// Puts a language into use for a test (the open windows take it at once)
// and the sources' own language back afterwards.
struct InLanguage {
    // The events are processed so that windows already open have taken the new language before the
    // test reads their texts.
    explicit InLanguage(Language language) {
        UseLanguage(language);
        QCoreApplication::processEvents();
    }
    // Goes back to Chinese whatever was in use before, so a test that switched through the menu is
    // undone as well. As a destructor it also runs when a failing check returns early. Tests
    // declare this object before their window, so the window is gone by then.
    ~InLanguage() {
        UseLanguage(Language::Chinese);
        QCoreApplication::processEvents();
    }
};

// The first range holds the ideographs and their punctuation, the second the full-width forms, so
// a lone full-width colon (U+FF1A) already counts as Chinese. The dash in "0–849" and the sign in
// "64×80" lie outside both and may stand in English texts.
bool HasChinese(const QString& text) {
    for (QChar c : text)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
            return true;
    return false;
}

// The language items name each language in itself, whatever the language in use.
bool NamesALanguage(const QString& entry) {
    // Entries have the form DescribeMenu gives, text and then "=" and the command. The first test
    // matches the Chinese item, the second the title of the language sub-menu; both keep their
    // Chinese in the English interface.
    return entry.startsWith(QStringLiteral("中文(&C)=")) || entry.startsWith(QStringLiteral("语言 / "));
}

QStringList MenuTitles(const QMenuBar& bar) {
    QStringList titles;
    for (QAction* action : bar.actions()) titles << action->text();
    return titles;
}

// Menus count from 0 in the order of the bar: file, edit, view, help. The index must be within the
// bar, as QList::at does not allow any other.
QMenu* BarMenu(MainWindow& dlg, int index) { return dlg.menuBar()->actions().at(index)->menu(); }

// The character after a single '&', lower-cased; null when there is none.
QChar MnemonicOf(const QString& text) {
    // The bound leaves out a '&' at the very end, which has no character after it. "&&" is a
    // literal ampersand, so both are stepped over: in "R&&D &Go" the pair at 1 and 2 is skipped
    // and the '&' at 5 gives 'g'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Lower-cased because a mnemonic is the same key in either case: "&Save" and "&small"
        // would clash.
        return text[i + 1].toLower();
    }
    return QChar();
}

// The items of a menu (or the titles of a menu bar) that take a mnemonic an
// earlier item of the same menu has, and those of its sub-menus.
QStringList SharedMnemonics(const QList<QAction*>& actions, const QString& where) {
    QStringList shared;
    // The map belongs to one call, that is to one menu, so the same letter in two different menus
    // is no clash. emplace keeps the first item, so a third item with the letter is also reported
    // against the first.
    std::map<char16_t, QString> seen;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QChar mnemonic = MnemonicOf(action->text());
        if (!mnemonic.isNull()) {
            auto [it, added] = seen.emplace(mnemonic.unicode(), action->text());
            if (!added) shared << QStringLiteral("%1: \"%2\" and \"%3\"").arg(where, it->second, action->text());
        }
        // A sub-menu's title competes with the items beside it, and its own items only with one
        // another. The path grows with each level, so a report says where the clash is.
        if (action->menu()) shared << SharedMnemonics(action->menu()->actions(), where + " > " + action->text());
    }
    return shared;
}

// The event goes to the widget directly and is handled before sendEvent returns, so the caller can
// look at the recorded popup on the next line. It carries both the local and the screen position,
// as a real right click does.
void AskForContextMenu(QWidget* widget) {
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// Finds buttons at any depth, so those Qt puts inside a button box are included.
QStringList ButtonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) texts << button->text();
    return texts;
}

// A picture no face size takes as it is, so it opens the fitting dialog.
QString WritePicture(const test::TempDir& dir) {
    // One palette index for all 300 × 200 pixels; only the size matters here. A failed write ends
    // the program with qFatal because QVERIFY returns without a value and cannot be used in a
    // function that returns a string.
    const std::vector<uint8_t> pixels(size_t(300 * 200), 40);
    const std::filesystem::path path = dir.Folder() / "photo.png";
    if (!picture::WriteIndexedPng(path, pixels.data(), BuiltInPalette(), 300, 200)) qFatal("cannot write");
    return QStringOf(path);
}

}  // namespace

// Each test puts a language into use with InLanguage, or needs no window at all, then opens a
// window and compares its texts. Messages, popups and file questions go through m_prompts, where
// answers are queued before the command that asks for them.
class LanguageTest : public guitest::WindowTest {
    Q_OBJECT
private slots:
    void menusInEnglish();
    void questionsAndMessagesInEnglish();
    void dialogsInEnglish();
    void refusalsSpeakTheLanguageInUse();
    void everyPictureReasonIsWordedInEitherLanguage();
    void switchRetranslatesAtOnce();
    void noMenuSharesAMnemonic();
    void languageFollowsTheSettingOrTheSystem();
};

void LanguageTest::menusInEnglish() {
    // Before the window, so that the window is built in English; the switch with a window already
    // open has a test of its own.
    InLanguage english(Language::English);
    GameWindow dlg(m_game->Folder());
    QCOMPARE(MenuTitles(*dlg->menuBar()), (QStringList{"&File", "&Edit", "&View", "&Help"}));
    // DescribeMenu flattens a menu: "-" is a separator, "title>" opens a sub-menu and "<" closes
    // it. The comparison is exact, so adding, moving or rewording an item means changing this
    // list.
    QCOMPARE(guitest::DescribeMenu(*BarMenu(*dlg, 0)),
             (QStringList{"Set &Game Folder...=SetGameDir", "-", "&Back Up Game Files=BackupFiles",
                          "Res&tore Game Files...=RestoreFiles", "-", "&Reload Game Files=ReloadFiles",
                          "&Save=SaveFiles", "-", "&Import Small Images...=ImportBatch", "&Export Small Images>",
                          "&Current Face=ExportCurrent", "&All Faces=ExportAll", "&Range...=ExportRange",
                          "&Selected Faces=ExportSelected", "-", "As &Bitmaps (BMP)=ExportAsBitmap",
                          "As P&NG Pictures=ExportAsPng", "<", "Export Pa&lette...=ExportPalette", "-",
                          "Im&port Face Pack...=ImportPack",
                          "Export Face Pac&k...=ExportPack", "-", "E&xit=Exit"}));
    QCOMPARE(guitest::DescribeMenu(*BarMenu(*dlg, 1)),
             (QStringList{"&Undo=Undo", "Re&do=Redo", "-", "&Open Image>", "&Large Image...=OpenLarge",
                          "&Small Image...=OpenSmall", "&Tiny Image...=OpenTiny", "<",
                          "&All Three Images from One Picture...=OpenAllSizes",
                          "Edit in E&xternal Editor=EditOutside", "-", "&Replace=Replace"}));
    // The two menus not spelled out above are covered here too, sub-menus included: no entry may
    // hold Chinese except those that name a language.
    for (int menu = 0; menu < 4; ++menu)
        for (const QString& entry : guitest::DescribeMenu(*BarMenu(*dlg, menu)))
            QVERIFY2(!HasChinese(entry) || NamesALanguage(entry), qPrintable(entry));

    // The popup is recorded and not shown, so the test goes on without a click to close it.
    AskForContextMenu(dlg->ViewFor(FaceSize::Small));
    QCOMPARE(m_prompts->popups.size(), size_t(1));
    QCOMPARE(m_prompts->popups[0],
             (QStringList{"&Open...=OpenSmall", "Edit in E&xternal Editor=EditOutsideSmall", "-",
                          "Flip &Vertically=FlipSmallV", "Flip &Horizontally=FlipSmallH", "-",
                          "Make &Tiny Image=MakeTiny"}));
    // Sent to the viewport, the part of a scrolling list that receives the mouse. Its menu is
    // checked for its language only, not item by item.
    AskForContextMenu(dlg->FaceList()->viewport());
    QCOMPARE(m_prompts->popups.size(), size_t(2));
    for (const QString& entry : m_prompts->popups[1]) QVERIFY2(!HasChinese(entry), qPrintable(entry));
}

// The file check's message, the save question, a status text in both plural
// forms, and the reasons a batch import gives for a file it refused.
void LanguageTest::questionsAndMessagesInEnglish() {
    InLanguage english(Language::English);
    test::TempDir empty;
    {
        // The window has a block of its own so that it is closed before the next one opens. The
        // folder is empty, so the check must name the first file it misses.
        GameWindow dlg(empty.Folder());
        QCOMPARE(m_prompts->messageTexts(),
                 QStringList{"The face files cannot be opened. Please check that the game folder is set correctly.\n"
                             "It is best to close any other program that has the face files open.\n"
                             "Folder searched: " + FolderQString(empty.Folder()) + "; G_FaceL.S9 is missing"});
    }
    // Drops the message about the empty folder; the list compared below must hold the save
    // question alone.
    m_prompts->Clear();
    GameWindow dlg(m_game->Folder());
    QCOMPARE(dlg->StatusText(), "Opened the game folder " + FolderQString(m_game->Folder()) + ": 786 + 50 faces");
    // A flip is only an edit in the view until Replace commits it to the document, and it takes
    // that commit for the reload to find unsaved changes.
    dlg->RunCommand(CommandId::FlipLargeH);
    dlg->RunCommand(CommandId::Replace);
    // The answer is queued before the command that asks. Cancel stops the reload and leaves the
    // change pending, so the save below still has exactly one face to report, the singular form.
    m_prompts->AnswerMessage(MessageResult::Cancel);
    dlg->RunCommand(CommandId::ReloadFiles);
    QCOMPARE(m_prompts->messageTexts(), QStringList{"The face files have unsaved changes. Save them first?"});
    dlg->RunCommand(CommandId::SaveFiles);
    QCOMPARE(dlg->StatusText(), "Saved the changes of 1 face to the game folder " + FolderQString(m_game->Folder()));
    // Two faces changed before one save, for the plural form.
    for (int slot : {3, 4}) {
        dlg->FaceList()->SelectAndShow(slot);
        dlg->RunCommand(CommandId::FlipLargeV);
        dlg->RunCommand(CommandId::Replace);
    }
    dlg->RunCommand(CommandId::SaveFiles);
    QCOMPARE(dlg->StatusText(), "Saved the changes of 2 faces to the game folder " + FolderQString(m_game->Folder()));

    m_prompts->Clear();
    test::TempDir in;
    // Five bytes that begin like a bitmap but end inside its header, and a .png that has no PNG
    // signature: two refusals with different reasons.
    test::WriteBytes(in.Path() / "012S.bmp", {'B', 'M', 1, 2, 3});
    test::WriteBytes(in.Path() / "013S.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // Set up before the command runs, since the range dialog opens inside it. It also keeps the
    // caption and prompt it met, which are checked afterwards.
    guitest::RangeAnswer range(ui::FaceRange{12, 13});
    m_prompts->AnswerFolder(QStringOf(in.Path().string()));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
    QCOMPARE(range.caption, QStringLiteral("Import Range"));
    // The prompt counts in labels, which run to 849; that is not the number of faces, 786 + 50 =
    // 836.
    QCOMPARE(range.prompt, QStringLiteral("Import small images (0–849)"));
    QCOMPARE(m_prompts->messages.size(), size_t(1));
    const QString refused = m_prompts->messages[0].text;
    // The message is one general refusal followed by a line for each file. The bitmap's reason is
    // left open here and only checked to hold no Chinese, while the other is compared word for
    // word.
    QVERIFY2(refused.startsWith("This picture cannot be used.\nPlease choose a 64×80 bitmap with 256 colors.\n"
                                "These pictures were not imported:\n") &&
                 refused.contains("\n012S.bmp: ") && refused.contains("\n013S.png: This is not a picture Morvex can read."),
             qPrintable(refused));
    QVERIFY2(!HasChinese(refused), qPrintable(refused));
    QCOMPARE(dlg->StatusText(), "Imported 0 small images from " + FolderQString(in.Folder()) + "; 2 could not be used");
}

// The reasons a batch import gives for the files it refused or passed
// over are the editor's own words in the language in use: in Chinese no
// English of the picture layer or of the image libraries among them (file
// names aside), in English no Chinese.
void LanguageTest::refusalsSpeakTheLanguageInUse() {
    test::TempDir in;
    // Encoded into memory first, so that the bytes can be cut before they reach the folder.
    QImage photo(200, 150, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&jpeg, "JPEG"));
    // Cut short near its end, it decodes with the JPEG library's English warning.
    const QByteArray bytes = jpeg.data().left(jpeg.data().size() * 9 / 10);
    test::WriteBytes(in.Path() / "010S.jpg", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // Ten bytes: the signature and a size of 1 × 1. A GIF's signature and screen description take
    // 13, so it ends inside its header.
    test::WriteBytes(in.Path() / "011S.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
    test::WriteBytes(in.Path() / "012S.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // A folder under a picture's name, which the import finds but cannot read as a file.
    std::filesystem::create_directory(in.Path() / "013S.png");
    // A bitmap cut short inside its pixels says what it is, then why.
    const std::vector<uint8_t> pixels(size_t(100 * 50), 7);
    // Written whole and then halved. As a bitmap with one byte a pixel it has 5000 pixel bytes
    // after 14 + 40 + 1024 = 1078 of headers and palette, so half of the 6078 ends among the
    // pixels.
    QVERIFY(WriteBitmapFile(in.Folder() / "014S.bmp", pixels.data(), BuiltInPalette(), 100, 50));
    std::vector<uint8_t> shortBitmap = test::ReadBytes(in.Path() / "014S.bmp");
    shortBitmap.resize(shortBitmap.size() / 2);
    test::WriteBytes(in.Path() / "014S.bmp", shortBitmap);
    // Passed over: a name not looked for, a face that does not exist, a second file for a face.
    for (const char* name : {"12S.png", "900S.png", "012S.jpg"}) test::WriteBytes(in.Path() / name, {1, 2, 3});
    // File names and the extensions the import looks for stay as they are.
    static const QRegularExpression fileName(QStringLiteral("[0-9A-Za-z]*\\.[A-Za-z]+"));
    // Three letters in a row count as an English word, so shorter runs, such as the units of a
    // size, pass.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));

    for (Language language : {Language::Chinese, Language::English}) {
        // Named with an underscore because a plain "in" would hide the folder, which is still
        // needed inside the loop.
        InLanguage in_(language);
        m_prompts->Clear();
        GameWindow dlg(m_game->Folder());
        // Cleared again after the window has opened, so that index 0 below is the import's
        // question and index 1 its report.
        m_prompts->Clear();
        // Labels 10 to 14 take in the five broken files; 900 lies outside every face.
        guitest::RangeAnswer range(ui::FaceRange{10, 14});
        m_prompts->AnswerFolder(QStringOf(in.Path().string()));
        m_prompts->AnswerMessage(tk::MessageResult::Yes);  // fit the pictures that are not face bitmaps
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportBatch));
        QCOMPARE(m_prompts->messages.size(), size_t(2));
        const QString question = m_prompts->messages[0].text;
        if (language == Language::English) QVERIFY2(!HasChinese(question), qPrintable(question));
        const QString text = m_prompts->messages[1].text;
        if (language == Language::English) QVERIFY2(!HasChinese(text), qPrintable(text));
        QStringList named;
        // "012S.png: why" in English, "012S.png：为什么" in Chinese.
        const QString separator = language == Language::English ? QStringLiteral(": ") : QStringLiteral("：");
        for (const QString& line : text.split('\n')) {
            const qsizetype colon = line.indexOf(separator);
            // Keeps only the lines about one file: they have the separator, a file name and a
            // leading digit. The test for the separator comes first, which also guards at(0),
            // since a line where it was found cannot be empty.
            if (colon < 0 || !line.contains(fileName) || !line.at(0).isDigit()) continue;
            named << line.left(colon);
            if (language == Language::Chinese) {
                // A reason may itself mention file names or extensions, and these stay in Latin
                // letters. They are removed before the search for English words, and what is left
                // must still hold Chinese.
                const QString reason = line.mid(colon + separator.size()).remove(fileName);
                QVERIFY2(!reason.contains(english) && HasChinese(reason), qPrintable(line));
            }
        }
        // Sorted because the order of the report is not under test. The eight names are the five
        // broken files and the three passed over, so a file dropped without a word fails here.
        named.sort();
        QCOMPARE(named, (QStringList{"010S.jpg", "011S.gif", "012S.jpg", "012S.png", "013S.png", "014S.bmp", "12S.png",
                                     "900S.png"}));
    }
}

// Every reason the picture layer gives, by problem, cause and open
// failure: worded whole in the language in use, in Chinese with no English
// but the picture's kind (its format's name), in English with no Chinese.
void LanguageTest::everyPictureReasonIsWordedInEitherLanguage() {
    using picture::Cause;
    using picture::Problem;
    // The defaults let a row give only the fields its reason depends on.
    struct Case {
        Problem problem;
        Cause cause = Cause::None;
        OpenFailure open = OpenFailure::None;
        const char* format = "";
        bool bitmap = false;
    };
    // The rows for CannotRead vary the open failure or the cause, the other problems mostly the
    // cause and the format. A new cause in the picture layer needs a row here, or its wording goes
    // unchecked.
    const Case cases[] = {
        {Problem::CannotRead, Cause::None, OpenFailure::Missing},
        {Problem::CannotRead, Cause::None, OpenFailure::Denied},
        {Problem::CannotRead, Cause::None, OpenFailure::Held},
        {Problem::CannotRead, Cause::None, OpenFailure::LinkLoop},
        {Problem::CannotRead, Cause::None, OpenFailure::NameTooLong},
        {Problem::CannotRead, Cause::None, OpenFailure::NotAFile},
        {Problem::CannotRead, Cause::Folder, OpenFailure::NotAFile},
        {Problem::CannotRead, Cause::NotRegularFile, OpenFailure::NotAFile},
        {Problem::CannotRead, Cause::NoSize},
        {Problem::CannotRead, Cause::ShortRead},
        {Problem::NotPicture},
        {Problem::NotPicture, Cause::None, OpenFailure::None, "", true},
        {Problem::NoReader, Cause::None, OpenFailure::None, "webp"},
        {Problem::NoReader, Cause::OldTarga, OpenFailure::None, "tga"},
        {Problem::Empty, Cause::None, OpenFailure::None, "png"},
        {Problem::TooLarge, Cause::None, OpenFailure::None, "png"},
        {Problem::OverBudget, Cause::None, OpenFailure::None, "tiff"},
        {Problem::OutOfMemory, Cause::LibraryMessage, OpenFailure::None, "jpeg"},
        {Problem::Broken, Cause::HeaderUnreadable, OpenFailure::None, "webp"},
        {Problem::Broken, Cause::EndsInsidePixels, OpenFailure::None, "bmp"},
        {Problem::Broken, Cause::EndsBeforePixels, OpenFailure::None, "png"},
        {Problem::Broken, Cause::SizeUnlikeHeader, OpenFailure::None, "bmp"},
        {Problem::Broken, Cause::GifEndsInHeader, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifEndsInColours, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifEndsBeforePicture, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifNoPicture, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifUnknownBlock, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifEndsInBlock, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifEndsInPictureHeader, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifBadCodeSize, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifDataEndsEarly, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::GifBadCode, OpenFailure::None, "gif"},
        {Problem::Broken, Cause::ReaderMessage, OpenFailure::None, "tiff"},
        {Problem::Broken, Cause::LibraryMessage, OpenFailure::None, "jpeg"},
    };
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    for (Language language : {Language::Chinese, Language::English}) {
        InLanguage in(language);
        QStringList worded;
        for (const Case& c : cases) {
            picture::DecodeFailure failure;
            failure.problem = c.problem;
            failure.openFailure = c.open;
            failure.format = c.format;
            // The sizes are filled in for every case, though only some sentences use them. The
            // needed memory is 900 × 1048576 = 943718400 bytes, that is 900 MiB.
            failure.width = 20000;
            failure.height = 300;
            failure.neededBytes = int64_t(900) << 20;
            failure.bitmap = c.bitmap;
            // Emptied first so that the header fields not set below have defined values.
            failure.bitmapInfo = BitmapHeaderInfo{};
            failure.bitmapInfo.width = 100;
            failure.bitmapInfo.height = 50;
            failure.bitmapInfo.bitCount = 24;
            // The detail as the picture layer gives it: fixed English, or the reader's or library's own words.
            if (c.cause == Cause::ReaderMessage)
                picture::SetMessage(&failure, c.cause,
                                    QCoreApplication::translate("QImageReader", "Unable to read image data").toStdString());
            else if (c.cause == Cause::LibraryMessage)
                picture::SetMessage(&failure, c.cause, "Premature end of JPEG file");
            else
                picture::SetCause(&failure, c.cause);
            const QString text = PictureProblemText(failure);
            // The numbers of problem, cause and open failure lead the text, so a failed check
            // names its row. The sentence is put in last, because a "%1" inside it would otherwise
            // be filled by a later arg.
            const QString what = QStringLiteral("%1/%2/%3: %4").arg(int(c.problem)).arg(int(c.cause)).arg(int(c.open)).arg(text);
            QVERIFY2(!text.isEmpty(), qPrintable(what));
            if (language == Language::Chinese) {
                QVERIFY2(HasChinese(text), qPrintable(what));
                // Works on a copy, as remove changes the string it is called on. The format's name
                // in capitals, such as WEBP, is the one Latin word allowed; anything else of three
                // letters means that a detail came through untranslated.
                QVERIFY2(!QString(text).remove(QString::fromLatin1(c.format).toUpper()).contains(english), qPrintable(what));
            } else {
                QVERIFY2(!HasChinese(text), qPrintable(what));
            }
            worded << text;
        }
        // A cause of its own has a sentence of its own (the pixel data cut
        // short is one sentence, whoever found it).
        worded.removeDuplicates();
        // The 34 rows must leave 32 different sentences, two being allowed to repeat. A lower
        // count means that two causes have become indistinguishable to the user. A new row raises
        // the expected number by itself, but only if its sentence is new.
        QCOMPARE(worded.size(), int(std::size(cases)) - 2);
    }
}

// The fitting dialog, the goto dialog and the about box, with Qt's own buttons.
void LanguageTest::dialogsInEnglish() {
    InLanguage english(Language::English);
    // Qt's own button texts are asked for directly first, before the dialogs that use them.
    QCOMPARE(tk::StandardButtonText(QDialogButtonBox::Ok), QStringLiteral("OK"));
    test::TempDir files;
    GameWindow dlg(m_game->Folder());

    // A 300 × 200 picture fits no face size, so opening it leads to the fitting dialog.
    m_prompts->AnswerOpenFile(WritePicture(files));
    QStringList fits, dithers, labels, buttons;
    QString title;
    // Must exist before the command is triggered, because the command returns only after its
    // dialog has closed. The handler just copies the texts and closes the dialog; checks inside it
    // would return from the handler alone and could leave the dialog open.
    guitest::WhenShown<FitDialog> fitting([&](FitDialog& dialog) {
        title = dialog.windowTitle();
        for (int i = 0; i < dialog.FitChoice()->count(); ++i) fits << dialog.FitChoice()->itemText(i);
        for (int i = 0; i < dialog.DitherChoice()->count(); ++i) dithers << dialog.DitherChoice()->itemText(i);
        // Labels without text are left out, so the list printed by a failed check stays readable.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty()) labels << label->text();
        buttons = ButtonTexts(dialog);
        dialog.reject();
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::OpenLarge));
    // Without this, a dialog that never appeared would show up only as a puzzling mismatch of
    // empty texts.
    QVERIFY(fitting.ran);
    QCOMPARE(title, QStringLiteral("Fit Picture"));
    QCOMPARE(fits, (QStringList{"Cover (crop)", "Contain (add borders)"}));
    QCOMPARE(dithers, (QStringList{"Nearest colors", "Error diffusion"}));
    // Looked up one by one, since the dialog may have further labels whose texts are not fixed
    // here.
    for (const char* label : {"&Fit:", "&Colors:", "&Background:", "Drag the frame to move it; turn the mouse wheel to zoom."})
        QVERIFY2(labels.contains(label), qPrintable(labels.join('|')));
    QVERIFY2(buttons.contains("OK") && buttons.contains("Cancel"), qPrintable(buttons.join('|')));

    QString prompt;
    // title and buttons are used again for each dialog; the handler overwrites them, so every
    // comparison must come before the next dialog is opened.
    guitest::WhenShown<GoToDialog> go([&](GoToDialog& dialog) {
        title = dialog.windowTitle();
        prompt = dialog.Prompt()->text();
        buttons = ButtonTexts(dialog);
        dialog.reject();
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::GotoFace));
    QVERIFY(go.ran);
    QCOMPARE(title, QStringLiteral("Go to Face"));
    QCOMPARE(prompt, QStringLiteral("Label of the small face to show (0–849)"));
    // An exact list, unlike the fitting dialog's: these two buttons in this order and no others.
    QCOMPARE(buttons, (QStringList{"OK", "Cancel"}));

    guitest::WhenShown<AboutDialog> about([&](AboutDialog& dialog) {
        title = dialog.windowTitle();
        buttons = ButtonTexts(dialog);
        dialog.accept();
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::About));
    QVERIFY(about.ran);
    QCOMPARE(title, QStringLiteral("About Morvex"));
    QCOMPARE(buttons, QStringList{"OK"});
}

// The view menu's language items retranslate the open window at once, step
// names in the history included, and keep the choice as the setting.
void LanguageTest::switchRetranslatesAtOnce() {
    // Chinese is in use already, so this is here for its destructor: if a check fails while the
    // window is in English, the later tests still start in Chinese.
    InLanguage chinese(Language::Chinese);
    GameWindow dlg(m_game->Folder());
    // Gives the history a step, so that the undo item has a step name to translate.
    dlg->RunCommand(CommandId::FlipLargeH);
    QVERIFY(guitest::MenuAction(*dlg, CommandId::LanguageChinese)->isChecked());

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::LanguageEnglish));
    QCoreApplication::processEvents();
    QCOMPARE(LanguageInUse(), Language::English);
    // The choice is stored in the settings as well as applied, and the next session reads it from
    // there.
    QCOMPARE(dlg.settings.language, std::string("en"));
    QCOMPARE(MenuTitles(*dlg->menuBar()), (QStringList{"&File", "&Edit", "&View", "&Help"}));
    // Separators count as actions: undo, redo, a separator, and then this sub-menu at index 3.
    QCOMPARE(BarMenu(*dlg, 1)->actions().at(3)->text(), QStringLiteral("&Open Image"));
    // The flip was made while the interface was Chinese, yet its name is now English. The history
    // therefore may not keep a step's name as finished text.
    QCOMPARE(dlg->CommandAction(CommandId::Undo)->text(), QStringLiteral("&Undo Flip Large Image Horizontally"));
    QCOMPARE(dlg->CommandAction(CommandId::ReloadFiles)->text(), QStringLiteral("&Reload Game Files"));
    QVERIFY(guitest::MenuAction(*dlg, CommandId::LanguageEnglish)->isChecked());
    QVERIFY(!guitest::MenuAction(*dlg, CommandId::LanguageChinese)->isChecked());
    // The confirmation itself is already in the new language, so the switch has to come before the
    // status text is set.
    QCOMPARE(dlg->StatusText(), QStringLiteral("The interface is now in English."));
    QCOMPARE(tk::StandardButtonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::LanguageChinese));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.settings.language, std::string("zh_CN"));
    QCOMPARE(MenuTitles(*dlg->menuBar()), (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "帮助(&H)"}));
    // Chinese titles carry the mnemonic in brackets at the end, so the step's name goes before
    // "(&U)" and not after the verb as in English.
    QCOMPARE(dlg->CommandAction(CommandId::Undo)->text(), QStringLiteral("撤销 水平翻转大头像(&U)"));
    QCOMPARE(dlg->StatusText(), QStringLiteral("界面语言现在是中文。"));
    // Qt's own texts come back in Chinese too.
    QCOMPARE(tk::StandardButtonText(QDialogButtonBox::Cancel), QStringLiteral("取消"));
}

// Every menu of the menu bar and every context menu, in both languages.
void LanguageTest::noMenuSharesAMnemonic() {
    for (Language language : {Language::Chinese, Language::English}) {
        InLanguage in(language);
        GameWindow dlg(m_game->Folder());
        const QString name = language == Language::Chinese ? QStringLiteral("Chinese") : QStringLiteral("English");
        // One call covers the whole bar: the titles among themselves, and then each menu and
        // sub-menu below them.
        QStringList shared = SharedMnemonics(dlg->menuBar()->actions(), name + " menu bar");
        int popups = 0;
        // Takes the place of showing the menu. It returns no choice, so no command runs while the
        // menus are looked through. The number in the report is the order of asking: the face
        // views first, the list last.
        tk::SetPopupHandler([&](QMenu& menu, const QPoint&) {
            ++popups;
            shared << SharedMnemonics(menu.actions(), name + " context menu " + QString::number(popups));
            return std::optional<int>();
        });
        for (FaceSize size : kAllFaceSizes) AskForContextMenu(dlg->ViewFor(size));
        AskForContextMenu(dlg->FaceList()->viewport());
        // The handler refers to variables of this loop body, so it has to be removed before they
        // go out of scope.
        tk::SetPopupHandler({});
        // Three face views and the list. The count guards against a widget that opened no menu,
        // which would otherwise pass as having no clash.
        QCOMPARE(popups, 4);
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join('\n')));
    }
}

// Goes through the choice in steps: system names to a language, setting values there and back, and
// then values that are no setting. It needs no window.
void LanguageTest::languageFollowsTheSettingOrTheSystem() {
    struct Case {
        const char* name;
        Language language;
    };
    // Only the language part counts, in either case and with '-' or '_' after it, so every region
    // and script of Chinese gets Chinese. Any other language falls back to English.
    const Case names[] = {
        {"zh-CN", Language::Chinese}, {"zh_TW", Language::Chinese}, {"zh-Hant-HK", Language::Chinese},
        {"ZH", Language::Chinese},    {"en-US", Language::English}, {"de-DE", Language::English},
        {"C", Language::English},     {"", Language::English},
    };
    for (const Case& c : names) QVERIFY2(LanguageOfName(QString::fromLatin1(c.name)) == c.language, c.name);
    for (Language language : {Language::Chinese, Language::English}) {
        // Each stored value must read back as the language it was written for, or a choice made in
        // the menu would be lost at the next start.
        QCOMPARE(LanguageFromSetting(LanguageSettingValue(language)), std::optional<Language>(language));
        QCOMPARE(ChosenLanguage(LanguageSettingValue(language)), language);
    }
    // The values are fixed word for word because they lie in users' settings; changing one would
    // make the stored choices unknown.
    QCOMPARE(LanguageSettingValue(Language::English), std::string("en"));
    QCOMPARE(LanguageSettingValue(Language::Chinese), std::string("zh_CN"));
    // No setting, or one of no known language: the system's.
    for (const char* value : {"", "fr", "EN"}) {
        // Settings are matched exactly, unlike system names: "EN" is not "en" and counts as no
        // choice.
        QVERIFY(!LanguageFromSetting(value));
        QCOMPARE(ChosenLanguage(value), SystemLanguage());
    }
    QCOMPARE(SystemLanguage(), LanguageOfName(SystemUiLanguageName()));
}

// moc's output follows the class because LanguageTest declares Q_OBJECT in a .cpp file; without it
// the test slots would not link.
QTEST_MAIN(LanguageTest)
#include "test_language.moc"
