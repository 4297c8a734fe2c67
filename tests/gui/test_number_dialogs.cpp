// The goto and range dialogs: prompts and the rule under the edits, faces
// typed by their labels (with or without brackets), the order in which the
// range dialog reads and checks, where the focus starts and where it goes
// after a refusal, and typing into 转到 in the window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include "app/MainWindow.h"
#include "ui/FaceListView.h"
#include "ui/GoToDialog.h"
#include "ui/RangeDialog.h"
#include "ui/FaceLabels.h"
#include "ui/IntegerField.h"
#include "toolkit/Translation.h"
#include "GuiTestSupport.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;

namespace {
// Expected wherever a text holds no digit to read. The rows compare it word for word, so a changed
// wording in the dialogs has to be changed here too.
const QString kNotInteger = QStringLiteral("Please enter an integer.");

// The labels of a full game ([000]-[785], [800]-[849]) or of one without
// the expansion.
FaceLabels Labels(bool withExpansion = true) {
    // The order of this vector sets the positions the tests expect. With kBaseFaceCount at 786,
    // label 800 follows 785 directly and lands at position 786, and label 849 at 786 + 49 = 835.
    // The labels have a gap, the positions have none.
    std::vector<int> numbers;
    for (int i = 0; i < kBaseFaceCount; ++i) numbers.push_back(i);
    for (int i = 0; withExpansion && i < kExpansionFaceCount; ++i) numbers.push_back(kExpansionLabelFirst + i);
    return FaceLabels(numbers);
}

// Takes the wording from NoSuchFaceText, so a row pins down which number the message names, not
// its phrasing. The flag has to match the label set the dialog under test was built with.
QString NoSuchFace(int number, bool withExpansion = true) { return NoSuchFaceText(Labels(withExpansion), number); }

// Opens the dialog without a nested event loop, so the test can set texts, click OK and then read
// result() in plain sequence. The tests that go through Ask() can't use this and queue their keys
// with a timer instead. A failed QVERIFY leaves only this helper; the calling test runs on.
void Show(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}
}  // namespace

// Qt Test runs initTestCase first, then each private slot as a test; a slot ending in _data fills
// the table for the slot of the same name, which then runs once per row. Dialogs are driven in
// three ways: shown and clicked, run through Ask() with keys queued beforehand, or opened by the
// main window's command.
class TestNumberDialogs : public QObject {
    Q_OBJECT
private slots:
    // With Qt's texts in Chinese the message for a text without a number stays our English one.
    void initTestCase() {
        QVERIFY(tk::UseTranslations({tk::QtChineseTranslation()}));
        guitest::UseTemporarySettings();
    }

    // The dialogs are never shown here: titles, prompts, rules and starting texts must all be in
    // place after construction. The prompt gives just the lowest and highest label, 0~849, while
    // the rule lists the unbroken runs and so reveals the gap from 786 to 799.
    void promptsNameTheSizeAndLabels() {
        GoToDialog go(Labels(), FaceSize::Large, 12, nullptr);
        QCOMPARE(go.Prompt()->text(), QString::fromUtf8("请输入要查看的大头像号码(0~849)"));
        QCOMPARE(go.windowTitle(), QString::fromUtf8("选择头像"));
        // The looked-up text keeps its %1, so one lookup serves all three dialogs and each check
        // fills in the runs of its own label set.
        const QString rule = guitest::Translated("IntegerField", "按列表中的标号输入，方括号可省略：12 即 [012]。\n标号：%1");
        QCOMPARE(go.Rule()->text(), rule.arg("000~785, 800~849"));
        RangeDialog import(Labels(), FaceSize::Tiny, nullptr, RangeKind::Import);
        QCOMPARE(import.windowTitle(), QString::fromUtf8("批量导入范围设定"));
        QCOMPARE(import.Prompt()->text(), QString::fromUtf8("批量导入微头像(从0~849)"));
        QCOMPARE(import.Rule()->text(), rule.arg("000~785, 800~849"));
        RangeDialog exportRange(Labels(false), FaceSize::Small, nullptr, RangeKind::Export);
        QCOMPARE(exportRange.windowTitle(), QString::fromUtf8("批量导出范围设定"));
        QCOMPARE(exportRange.Prompt()->text(), QString::fromUtf8("批量导出小头像(从0~785)"));
        // Without the expansion there is one run, so no comma and no second part.
        QCOMPARE(exportRange.Rule()->text(), rule.arg("000~785"));
        // Qt's own OK and Cancel, as in every other dialog (here in Chinese).
        for (const QDialog* dialog : {static_cast<QDialog*>(&go), static_cast<QDialog*>(&import)}) {
            QStringList buttons;
            for (const QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
            QCOMPARE(buttons, (QStringList{tk::StandardButtonText(QDialogButtonBox::Ok),
                                           tk::StandardButtonText(QDialogButtonBox::Cancel)}));
            // The comparison above would also hold if no translation were loaded, since both sides
            // would then be English. This line rules that out.
            QVERIFY2(!buttons.contains("OK") && !buttons.contains("Cancel"), qPrintable(buttons.join('|')));
        }
        // The current face, and all faces for a range.
        QCOMPARE(go.NumberEdit()->text(), QStringLiteral("[012]"));
        QCOMPARE(import.FromEdit()->text(), QStringLiteral("[000]"));
        QCOMPARE(import.ToEdit()->text(), QStringLiteral("[849]"));
        QCOMPARE(exportRange.ToEdit()->text(), QStringLiteral("[785]"));
    }

    // One table for both dialogs: what is typed, and the accepted position or the message.
    void typedLabels_data() {
        // The accepted column holds a position in the list, not a label. The two agree up to 785
        // and differ from 800 on.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withExpansion");
        QTest::addColumn<int>("accepted");  // -1: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "12" << true << 12 << "";
        QTest::newRow("in brackets") << "[012]" << true << 12 << "";
        QTest::newRow("expansion label without brackets") << "800" << true << 786 << "";
        QTest::newRow("expansion label") << "[800]" << true << 786 << "";
        // Blanks are skipped outside and inside the brackets; label 849 is position 835.
        QTest::newRow("blanks around") << "  [ 849 ] " << true << 835 << "";
        QTest::newRow("trailing text ignored") << "12abc" << true << 12 << "";
        QTest::newRow("leading blanks") << "   7" << true << 7 << "";
        QTest::newRow("plus sign") << "+3" << true << 3 << "";
        QTest::newRow("between the sets") << "790" << true << -1 << NoSuchFace(790);
        // 835 is a valid position as well as a label, and the label must win: 835 - 800 = 35, and
        // 786 + 35 = 821. Read as a position it would give 835, the face labelled 849.
        QTest::newRow("a position read as its label") << "835" << true << 821 << "";
        QTest::newRow("past the last label") << "850" << true << -1 << NoSuchFace(850);
        // The sign is read as part of the number, so this counts as an integer that names no face,
        // not as unreadable text.
        QTest::newRow("negative") << "-1" << true << -1 << NoSuchFace(-1);
        QTest::newRow("no expansion") << "800" << false << -1 << NoSuchFace(800, false);
        QTest::newRow("last label of a base-only list") << "785" << false << 785 << "";
        // A number too large for int is held at INT_MAX, so the message names that value and not
        // the digits typed.
        QTest::newRow("huge") << "99999999999999" << true << -1 << NoSuchFace(INT_MAX);
        QTest::newRow("empty") << "" << true << -1 << kNotInteger;
        QTest::newRow("letters") << "abc" << true << -1 << kNotInteger;
        QTest::newRow("sign only") << "-" << true << -1 << kNotInteger;
        QTest::newRow("bracket only") << "[]" << true << -1 << kNotInteger;
    }
    void typedLabels() {
        QFETCH(QString, text);
        QFETCH(bool, withExpansion);
        QFETCH(int, accepted);
        QFETCH(QString, message);
        guitest::ScriptedPrompts prompts;
        // Starts on position 4, which no row expects, so an accepted row can't pass merely because
        // the starting value was kept.
        GoToDialog go(Labels(withExpansion), FaceSize::Small, 4, nullptr);
        Show(go);
        go.NumberEdit()->setText(text);
        QTest::mouseClick(go.OkButton(), Qt::LeftButton);
        if (accepted >= 0) {
            QCOMPARE(go.result(), int(QDialog::Accepted));
            QCOMPARE(go.Chosen(), std::optional(accepted));
            QVERIFY(prompts.messages.empty());
        } else {
            // A refusal keeps the dialog open with the typed text selected, so that the next key
            // replaces it. Exactly one message may appear, and Chosen() stays empty.
            QVERIFY(go.isVisible());
            QCOMPARE(prompts.messageTexts(), QStringList{message});
            QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
            QCOMPARE(prompts.messages[0].buttons, tk::MessageButtons::Ok);
            QCOMPARE(go.focusWidget(), go.NumberEdit());
            QCOMPARE(go.NumberEdit()->selectedText(), text);
            QVERIFY(!go.Chosen());
        }
        // The range dialog reads and checks each edit the same way.
        prompts.Clear();
        // The messages of the first dialog were cleared just before, so the list compared below
        // holds only this dialog's. To gets the valid label 1, which leaves From to decide the
        // outcome. Most accepted rows thereby give a reversed range, such as {786, 1}.
        RangeDialog range(Labels(withExpansion), FaceSize::Small, nullptr, RangeKind::Export);
        Show(range);
        range.FromEdit()->setText(text);
        range.ToEdit()->setText(QStringLiteral("1"));
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        if (accepted >= 0) {
            QCOMPARE(range.result(), int(QDialog::Accepted));
            QCOMPARE(range.Chosen(), std::optional(FaceRange{accepted, 1}));
        } else {
            QVERIFY(range.isVisible());
            QCOMPARE(prompts.messageTexts(), QStringList{message});
            QVERIFY(!range.Chosen());
        }
    }

    // The rows fix the order: read From, read To, and only then look up both labels. A text that
    // can't be read stops at its own edit, while a label without a face is reported after both
    // edits have been read.
    void rangeReadsBothEditsBeforeChecking_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusOnTo");
        QTest::newRow("To unreadable wins over From naming no face") << "900" << "x" << kNotInteger << true;
        // 900 reads as a number, so reading goes on to To and the focus moves with it. The later
        // lookup refuses 900 but leaves the focus on To, although From holds the refused label.
        QTest::newRow("From naming no face, focus on the edit read last") << "900" << "5" << NoSuchFace(900) << true;
        QTest::newRow("From unreadable stops before To") << "x" << "900" << kNotInteger << false;
        QTest::newRow("To naming no face") << "5" << "[850]" << NoSuchFace(850) << true;
    }
    void rangeReadsBothEditsBeforeChecking() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFETCH(bool, focusOnTo);
        guitest::ScriptedPrompts prompts;
        RangeDialog range(Labels(), FaceSize::Large, nullptr, RangeKind::Import);
        Show(range);
        range.FromEdit()->setText(from);
        range.ToEdit()->setText(to);
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        QVERIFY(range.isVisible());
        // Comparing the whole list also proves that one click gives one message, even where both
        // edits are wrong.
        QCOMPARE(prompts.messageTexts(), QStringList{message});
        QLineEdit* focused = focusOnTo ? range.ToEdit() : range.FromEdit();
        QCOMPARE(range.focusWidget(), focused);
        QCOMPARE(focused->selectedText(), focused->text());
    }

    void reversedRangeIsAccepted() {
        guitest::ScriptedPrompts prompts;
        RangeDialog range(Labels(), FaceSize::Large, nullptr, RangeKind::Export);
        Show(range);
        range.FromEdit()->setText(QStringLiteral("10"));
        range.ToEdit()->setText(QStringLiteral("3"));
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        QCOMPARE(range.result(), int(QDialog::Accepted));
        // The ends come back as typed, neither swapped nor sorted, so whoever uses the range has
        // to cope with From above To.
        QCOMPARE(range.Chosen(), std::optional(FaceRange{10, 3}));
    }

    // The focus starts in the first edit with its text selected, so typing
    // replaces it and Enter accepts it; Tab goes on to the next edit, and
    // Enter at once takes what is shown. Escape cancels.
    void typingGoesIntoTheFirstEdit() {
        GoToDialog go(Labels(), FaceSize::Large, 17, nullptr);
        // Queued before Ask(), because Ask() returns only once the dialog is closed; the timer
        // fires inside the dialog's event loop and types there.
        QTimer::singleShot(0, &go, [&go] {
            QCOMPARE(go.focusWidget(), static_cast<QWidget*>(go.NumberEdit()));
            QCOMPARE(go.NumberEdit()->selectedText(), QStringLiteral("[017]"));
            // Replaces the selected "[017]". Were the text not selected, the old label would stay
            // in the edit and the result would not be 786, the position of label 800.
            QTest::keyClicks(go.focusWidget(), "800");
            QTest::keyClick(go.focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(go.Ask(), std::optional(786));

        GoToDialog asShown(Labels(), FaceSize::Large, 17, nullptr);
        // The shown text "[017]" is itself read back, brackets included.
        QTimer::singleShot(0, &asShown, [&asShown] { QTest::keyClick(asShown.focusWidget(), Qt::Key_Return); });
        QCOMPARE(asShown.Ask(), std::optional(17));

        RangeDialog range(Labels(), FaceSize::Large, nullptr, RangeKind::Import);
        QTimer::singleShot(0, &range, [&range] {
            // Tab selects the next edit's text only in the active window.
            range.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&range));
            QCOMPARE(range.focusWidget(), static_cast<QWidget*>(range.FromEdit()));
            QCOMPARE(range.FromEdit()->selectedText(), QStringLiteral("[000]"));
            QTest::keyClicks(range.focusWidget(), "12");
            QTest::keyClick(range.focusWidget(), Qt::Key_Tab);
            QCOMPARE(range.focusWidget(), static_cast<QWidget*>(range.ToEdit()));
            QTest::keyClicks(range.focusWidget(), "[801]");
            QTest::keyClick(range.focusWidget(), Qt::Key_Return);
        });
        // Label 801 is the second expansion face, position 786 + 1 = 787.
        QCOMPARE(range.Ask(), std::optional(FaceRange{12, 787}));

        RangeDialog all(Labels(), FaceSize::Large, nullptr, RangeKind::Export);
        QTimer::singleShot(0, &all, [&all] { QTest::keyClick(all.focusWidget(), Qt::Key_Return); });
        // The untouched edits "[000]" and "[849]" cover the full list, positions 0 to 835.
        QCOMPARE(all.Ask(), std::optional(FaceRange{0, 835}));

        GoToDialog cancelled(Labels(), FaceSize::Large, 3, nullptr);
        QTimer::singleShot(0, &cancelled, [&cancelled] {
            // Changes the text first, so that the checks below show Escape discards a valid entry
            // and not just an untouched one.
            cancelled.NumberEdit()->setText(QStringLiteral("9"));
            QTest::keyClick(&cancelled, Qt::Key_Escape);
        });
        QVERIFY(!cancelled.Ask());
        QVERIFY(!cancelled.Chosen());
    }

    // Ctrl+G in the window, then "12" and Enter: face 12 is shown.
    void ctrlGThenTwelveGoesToFaceTwelve() {
        guitest::GameDir game;
        guitest::ScriptedPrompts prompts;
        guitest::GameWindow dlg(game.Folder());
        dlg->FaceList()->SelectAndShow(5);
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QString shown;
        // Has to be set up before Ctrl+G is sent: the key click returns only after the dialog has
        // closed, and the checks after it rely on that.
        guitest::WhenShown<GoToDialog> typing([&](GoToDialog& go) {
            // A failed check leaves the dialog closed, not waiting for keys.
            const auto closeOnFailure = qScopeGuard([&go] {
                // Runs on every way out of the lambda, including the early return of a failed
                // check. After an accepted Enter the dialog is already hidden, so the result is
                // left alone.
                if (go.isVisible()) go.reject();
            });
            // Keys go to the active window's focus; under Wine the dialog
            // becomes active, and its field takes the focus, a little later.
            QVERIFY(QTest::qWaitForWindowActive(&go));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(go.NumberEdit()));
            shown = go.NumberEdit()->text();
            QTest::keyClicks(QApplication::focusWidget(), "12");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(dlg.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(typing.ran);
        QCOMPARE(shown, QStringLiteral("[005]"));
        QCOMPARE(dlg->Document().CurrentSlot(), 12);
        QCOMPARE(dlg->FaceList()->FirstSelected(), 12);
        QVERIFY(prompts.messages.empty());
    }

    // Go-to starts on the face shown, not on the lowest of several selected.
    void goToStartsOnTheFaceShown() {
        guitest::GameDir game;
        guitest::ScriptedPrompts prompts;
        guitest::GameWindow dlg(game.Folder());
        FaceListView* list = dlg->FaceList();
        // A click on 3 and a Shift-click on 9 select 3 to 9 and leave 9 as the face shown.
        for (const auto& [item, modifiers] : {std::pair{3, Qt::NoModifier}, std::pair{9, Qt::ShiftModifier}}) {
            const QRect rect = list->visualRect(list->model()->index(item, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
            QCoreApplication::processEvents();
        }
        // These two checks secure the setup: only while the first selected face and the current
        // one differ can the test tell which of them the dialog starts on.
        QCOMPARE(list->FirstSelected(), 3);
        QCOMPARE(dlg->Document().CurrentSlot(), 9);
        QString shown;
        guitest::WhenShown<GoToDialog> look([&](GoToDialog& go) {
            shown = go.NumberEdit()->text();
            // Cancelling lets RunCommand return, and the last check then shows that a cancelled
            // go-to leaves the current face at 9.
            go.reject();
        });
        dlg->RunCommand(CommandId::GotoFace);
        QVERIFY(look.ran);
        QCOMPARE(shown, QStringLiteral("[009]"));
        QCOMPARE(dlg->Document().CurrentSlot(), 9);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestNumberDialogs)
#include "test_number_dialogs.moc"
