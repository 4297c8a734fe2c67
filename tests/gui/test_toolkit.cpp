// The toolkit layer on real Qt widgets: dialog units, message boxes, popup
// menus, the folder browser and the wait cursor.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "toolkit/AppName.h"
#include "toolkit/FolderBrowser.h"
#include "toolkit/Look.h"
#include "GuiTestSupport.h"
#include "toolkit/OpenFileDialog.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Prompts.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/Translation.h"
#include "TestGameDir.h"
#include "toolkit/WaitCursor.h"

using namespace morvex;

namespace {

// Runs `act` on the next popup or modal window once it is up.
void WhenShown(std::function<void(QWidget*)> act) {
    // The zero delay only queues the action; it runs once an event loop does, which is the nested
    // loop of the menu or dialog that the caller opens next. WhenShown therefore has to come
    // before the blocking call. The timer holds its own copy of `act`, because the parameter is
    // gone by then.
    QTimer::singleShot(0, [act] {
        // A menu is a popup and not a modal window, so the two are asked for separately, the popup
        // first.
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        // QFAIL returns from this lambda only: the failure is recorded and `act` never sees a null
        // widget, but the calling test goes on.
        if (!w) QFAIL("nothing shown");
        act(w);
    });
}
}  // namespace

// Qt Test runs the private slots in the order they are declared, within one QApplication. The
// translations that qtTextsAreChinese puts in use are not taken out again, so the tests after it
// must not compare Qt's English texts.
class TestToolkit : public QObject {
    Q_OBJECT
private slots:
    void dialogUnitsScaleWithTheFont() {
        const tk::DialogUnits units(tk::DialogFont(9));
        QVERIFY(units.BaseX() > 0 && units.BaseY() > 0);
        // Four horizontal units make one BaseX and eight vertical units one BaseY, so 40 by 80 is
        // 40/4 = 10 and 80/8 = 10 of them.
        QCOMPARE(units.Size(4, 8), QSize(units.BaseX(), units.BaseY()));
        QCOMPARE(units.Size(40, 80), QSize(10 * units.BaseX(), 10 * units.BaseY()));
        // The order is left, top, right, bottom, each scaled along its own axis: 8/4 = 2, 16/8 =
        // 2, 4/4 = 1, 8/8 = 1.
        QCOMPARE(units.Margins(8, 16, 4, 8), QMargins(2 * units.BaseX(), 2 * units.BaseY(), units.BaseX(), units.BaseY()));
        const tk::DialogUnits larger(tk::DialogFont(18));
        QVERIFY(larger.BaseY() > units.BaseY());
    }

    void messageBoxIsCaptionedWithTheApplicationsName() {
        QCOMPARE(tk::ApplicationName(), QStringLiteral("gui_test_toolkit"));
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
        // Capturing locals by reference works because ShowMessage returns only after the box is
        // answered. Their starting values differ from the expected ones, so a handler that never
        // ran fails the comparisons below.
        WhenShown([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) QFAIL("not a message box");
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = int(box->buttons().size());
            // The click ends the box, so everything wanted from it is read beforehand.
            box->button(QMessageBox::No)->click();
        });
        const auto answer = tk::ShowMessage(nullptr, QStringLiteral("line one\nline two"), tk::MessageIcon::Information,
                                            tk::MessageButtons::YesNoCancel);
        QCOMPARE(answer, tk::MessageResult::No);
        QCOMPARE(title, QStringLiteral("gui_test_toolkit"));
        QCOMPARE(text, QStringLiteral("line one\nline two"));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(buttonCount, 3);
        // Closing a question counts as Cancel.
        WhenShown([](QWidget* w) { w->close(); });
        QCOMPARE(tk::ShowMessage(nullptr, QStringLiteral("?"), tk::MessageIcon::Error, tk::MessageButtons::YesNoCancel),
                 tk::MessageResult::Cancel);
    }

    void popupAnswersTheChosenCommandAndNothingOnDismiss() {
        QMenu popup;
        // Commands by their numbers: open, make tiny, and one greyed.
        constexpr int kOpen = 3, kMakeTiny = 7, kGreyed = 11;
        // The number is both the visible text and the command tied to the action; FindCommand
        // looks the action up by the latter.
        for (int command : {kOpen, kMakeTiny, kGreyed})
            tk::SetCommandOf(popup.addAction(QString::number(command)), command);
        tk::FindCommand(&popup, kGreyed)->setEnabled(false);
        QPoint shownAt;
        WhenShown([&](QWidget* w) {
            auto* menu = qobject_cast<QMenu*>(w);
            if (!menu) QFAIL("not a menu");
            shownAt = menu->pos();
            // Return triggers the active action. Making the second entry active shows that the
            // answer follows the choice and is not simply the first command.
            menu->setActiveAction(tk::FindCommand(menu, kMakeTiny));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QCOMPARE(tk::TrackPopupMenu(popup, QPoint(50, 60)), std::optional(kMakeTiny));
        // QMenu shifts itself to stay on the screen, so the point lies near the top left corner,
        // where three short entries have room.
        QCOMPARE(shownAt, QPoint(50, 60));
        WhenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(!tk::TrackPopupMenu(popup, QPoint(50, 60)));
        // A greyed item chosen by the test seam answers nothing either.
        tk::SetPopupHandler([&](QMenu&, const QPoint&) { return std::optional(kGreyed); });
        QVERIFY(!tk::TrackPopupMenu(popup, QPoint(50, 60)));
        // The handler outlives this test unless it is cleared, and would go on answering for later
        // menus.
        tk::SetPopupHandler({});
    }

    void folderBrowserStartsAtTheFolderAndReportsTheSelection() {
        test::TempDir dir;
        // The trailing separator is deliberate input: `start` is the same folder without it, and
        // that is the form the browser has to report.
        const QString sub = QString::fromStdU16String(dir.SubFolder("faces").u16string()) + QDir::separator();
        const QString start = QDir::toNativeSeparators(QDir::cleanPath(sub));
        tk::FolderBrowser browser(QStringLiteral("first line\nsecond line"), sub);
        // Qt's own dialog: a path field, a new-folder button, folders only.
        QVERIFY(browser.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(browser.fileMode(), QFileDialog::Directory);
        // These are the object names Qt gives the widgets inside its own dialog; a native dialog
        // would have no such children to find.
        QVERIFY(browser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
        QVERIFY(browser.findChild<QToolButton*>(QStringLiteral("newFolderButton")));
        QCOMPARE(browser.Prompt()->text(), QStringLiteral("first line\nsecond line"));
        // The starting folder is selected inside its parent.
        QCOMPARE(QDir::cleanPath(browser.directory().absolutePath()),
                 QDir::cleanPath(QFileInfo(QDir::cleanPath(sub)).absolutePath()));
        QCOMPARE(browser.SelectedFolder(), start);
        // An empty start is the working directory.
        tk::FolderBrowser fromCwd(QStringLiteral("p"), QString());
        QCOMPARE(fromCwd.SelectedFolder(), QDir::toNativeSeparators(QDir::currentPath()));
        // Through the real dialog: OK returns the selection, Cancel nothing.
        WhenShown([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        QCOMPARE(tk::BrowseForFolder(QStringLiteral("p"), sub), std::optional<QString>(start));
        // Cancel must give an empty optional, which is different from an optional holding an empty
        // string.
        WhenShown([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        QCOMPARE(tk::BrowseForFolder(QStringLiteral("p"), sub), std::optional<QString>());
        // A new folder's name typed in the path field: made on OK where asked
        // for, with its missing parents; otherwise nothing is made.
        const QString typed = QDir::toNativeSeparators(QDir::cleanPath(sub + QStringLiteral("/new one/inner")));
        // False has to come first: the pass with true leaves the folder on disk, and the other
        // pass would then find it there.
        for (bool create : {false, true}) {
            // Without this flag, the pass with false could succeed although no dialog ever
            // appeared, since it expects no folder anyway.
            bool shown = false;
            WhenShown([&](QWidget* w) {
                shown = true;
                auto* dialog = static_cast<tk::FolderBrowser*>(w);
                // As typed into the path field (which takes the selection away).
                dialog->selectFile(typed);
                // This timer has to be queued before accept(), which does not return while the
                // refusal message is waiting for its answer.
                if (!create) {
                    // Qt's dialog refuses the missing folder with a message: answer it, then cancel.
                    QTimer::singleShot(0, [dialog] {
                        // If no message came up, the active modal widget is the dialog itself,
                        // which is left to the reject() below.
                        if (QWidget* box = QApplication::activeModalWidget(); box && box != dialog)
                            static_cast<QDialog*>(box)->reject();
                        // A refused accept() leaves the dialog open, so it must be cancelled for
                        // BrowseForFolder to return.
                        dialog->reject();
                    });
                }
                dialog->accept();
            });
            const std::optional<QString> chosen = tk::BrowseForFolder(QStringLiteral("p"), sub, create);
            QVERIFY(shown);
            QCOMPARE(chosen, create ? std::optional<QString>(typed) : std::optional<QString>());
            QCOMPARE(QFileInfo(typed).isDir(), create);
        }
    }

    void qtTextsAreChinese() {
        QVERIFY(tk::UseTranslations({tk::QtChineseTranslation()}));
        QVERIFY(tk::UseTranslations({tk::QtChineseTranslation()}));  // a second call changes nothing
        QCOMPARE(tk::TranslationsInUse(), QStringList{tk::QtChineseTranslation()});
        QMessageBox box(QMessageBox::Question, QStringLiteral("c"), QStringLiteral("t"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
        QStringList texts;
        for (QAbstractButton* button : box.buttons()) texts << button->text();
        // The list is searched for whole texts, so the English ones are spelled with their
        // mnemonic marks. The next check searches the joined string instead, where a mnemonic
        // added to the Chinese word does no harm.
        for (const char* english : {"&Yes", "&No", "Cancel", "OK"}) QVERIFY2(!texts.contains(english), qPrintable(texts.join(',')));
        QVERIFY(texts.join(QString()).contains(QString::fromUtf8("取消")));
        tk::FolderBrowser browser(QStringLiteral("p"), QString());
        QStringList labels;
        for (QLabel* label : browser.findChildren<QLabel*>()) labels << label->text();
        QVERIFY2(!labels.contains(QStringLiteral("Look in:")), qPrintable(labels.join(',')));
    }

    void openFileFiltersMatchTheirOwnPatterns() {
        struct Case {
            QString name;
            QStringList patterns;
        } cases[] = {
            {"Bitmap fils (*.bmp; *.dib)", {"*.bmp", "*.dib"}},
            {"All files (*.*)", {"*"}},
            {"Odd (x.bmp;y.bmp z.bmp)", {"x.bmp", "y.bmp", "z.bmp"}},
            {"No patterns", {"*"}},
        };
        // A semicolon and a space both separate patterns, as the third case shows. "*.*" becomes
        // "*", which also matches names without a dot, and a name without parentheses gets "*"
        // too.
        for (const Case& c : cases) QCOMPARE(tk::FilterPatterns(c.name), c.patterns);

        QFileDialog dialog;
        const QStringList names{"Bitmap fils (*.bmp; *.dib)", "All files (*.*)"};
        tk::ConfigureOpenFileDialog(dialog, names);
        QCOMPARE(dialog.nameFilters(), names);
        // The model inside the dialog decides which files are listed, so its filters are checked
        // as well as the names in the type box.
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        QCOMPARE(model->nameFilters(), (QStringList{"*.bmp", "*.dib"}));
        // The user picks the second filter in the dialog's type box.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        types->setCurrentIndex(1);
        // Setting the index from code does not emit the signals of a user's choice, so both are
        // emitted by hand.
        emit types->activated(1);
        emit types->textActivated(types->currentText());
        QCOMPARE(model->nameFilters(), QStringList{"*"});
    }

    // The user-interface font: a sans-serif face for Latin text and one for
    // Chinese, Segoe UI and Microsoft YaHei where Windows has them.
    // The save dialog is Qt's own, titled, starting in the folder and on the name suggested.
    void saveDialogIsQtsOwnWithATitle() {
        QTemporaryDir folder;
        QFileDialog dialog;
        tk::ConfigureSaveFileDialog(dialog, QStringLiteral("保存头像包"), QStringLiteral("头像包 (*.mvxpack)"),
                                    folder.filePath(QStringLiteral("新头像.mvxpack")), QStringLiteral("mvxpack"));
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("保存头像包"));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Comparing as QFileInfo matches the location and not its spelling, which may differ for a
        // temporary folder.
        QCOMPARE(QFileInfo(dialog.directory().absolutePath()), QFileInfo(folder.path()));
        // value(0) gives an empty string when nothing is selected, so that case fails the
        // comparison instead of reading past the list.
        QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), QStringLiteral("新头像.mvxpack"));
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("mvxpack"));
    }

    void uiFontFamiliesAreSansSerif() {
        struct Case {
            const char* what;
            QStringList installed;
            QStringList families;
        } cases[] = {
            {"Windows 10", {"Arial", "Microsoft YaHei", "Segoe UI", "SimSun", "Tahoma"}, {"Segoe UI", "Microsoft YaHei"}},
            {"Wine", {"Courier New", "DejaVu Sans", "MS Sans Serif", "Tahoma", "WenQuanYi Micro Hei"},
             {"Tahoma", "WenQuanYi Micro Hei"}},
            {"the database's spelling", {"SIMHEI", "segoe ui"}, {"segoe ui", "SIMHEI"}},
            {"Chinese faces only", {"WenQuanYi Micro Hei"}, {"WenQuanYi Micro Hei"}},
            {"serif faces only", {"SimSun", "Times New Roman"}, {}},
        };
        // The Latin face comes before the Chinese one whatever the installed order: {"SIMHEI",
        // "segoe ui"} gives {"segoe ui", "SIMHEI"}, in the spelling of the installed list. With
        // serif faces only, the result is empty.
        for (const Case& c : cases) QVERIFY2(tk::UiFontFamilies(c.installed) == c.families, c.what);
#ifdef _WIN32
        // The look puts them into use, and Latin text takes the first.
        const QStringList families = tk::UiFontFamilies(QFontDatabase::families());
        tk::ApplyLook();
        // With no suitable face installed there is no family to compare, so the checks are
        // skipped.
        if (!families.isEmpty()) {
            QCOMPARE(QApplication::font().families(), families);
            // QFont holds the families asked for, while QFontInfo tells which face was really
            // matched.
            QCOMPARE(QFontInfo(QApplication::font()).family(), families.front());
        }
#endif
    }

    void waitCursorLastsForItsScope() {
        QVERIFY(!QApplication::overrideCursor());
        {
            tk::WaitCursor wait;
            // overrideCursor() is null when none is set, so this check must precede the
            // dereference below.
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Override cursors form a stack; null here means the destructor took off exactly what the
        // constructor put on.
        QVERIFY(!QApplication::overrideCursor());
    }
};

// The macro supplies main() with the QApplication that widgets need. The moc file is included
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
