// The goto and range dialogs: prompts, parsing of typed numbers, the bounds,
// the order in which the range dialog reads and checks, and where the focus goes.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/CGotoDlg.h"
#include "ui/CRangeDlg.h"
#include "toolkit/DialogResult.h"
#include "toolkit/Translation.h"
#include "GuiTestSupport.h"

using namespace morvex;

namespace {
const QString kNotInteger = QStringLiteral("Please enter an integer.");
QString Between(int lo, int hi) { return QStringLiteral("Please enter an integer between %1 and %2.").arg(lo).arg(hi); }

void Show(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}
}  // namespace

class TestNumberDialogs : public QObject {
    Q_OBJECT
private slots:
    // With Qt's texts in Chinese the validation messages stay our English ones.
    void initTestCase() { QVERIFY(tk::UseTranslations({tk::QtChineseTranslation()})); }

    void promptsNameTheSizeAndBounds() {
        CGotoDlg go(0, 835, FaceSize::Large, 0, nullptr);
        QCOMPARE(go.Prompt()->text(), QString::fromUtf8("请输入要查看的大头像号码(0~835)"));
        QCOMPARE(go.windowTitle(), QString::fromUtf8("选择头像"));
        CRangeDlg import(0, 835, FaceSize::Tiny, nullptr, RangeKind::Import);
        QCOMPARE(import.windowTitle(), QString::fromUtf8("批量导入范围设定"));
        QCOMPARE(import.Prompt()->text(), QString::fromUtf8("批量导入微头像(从0~835)"));
        CRangeDlg exportRange(0, 785, FaceSize::Small, nullptr, RangeKind::Export);
        QCOMPARE(exportRange.windowTitle(), QString::fromUtf8("批量导出范围设定"));
        QCOMPARE(exportRange.Prompt()->text(), QString::fromUtf8("批量导出小头像(从0~785)"));
        // Qt's own OK and Cancel, as in every other dialog (here in Chinese).
        for (const QDialog* dialog : {static_cast<QDialog*>(&go), static_cast<QDialog*>(&import)}) {
            QStringList buttons;
            for (const QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
            QCOMPARE(buttons, (QStringList{tk::StandardButtonText(QDialogButtonBox::Ok),
                                           tk::StandardButtonText(QDialogButtonBox::Cancel)}));
            QVERIFY2(!buttons.contains("OK") && !buttons.contains("Cancel"), qPrintable(buttons.join('|')));
        }
        QCOMPARE(go.NumberEdit()->text(), QStringLiteral("0"));
        QCOMPARE(import.FromEdit()->text(), QStringLiteral("0"));
        QCOMPARE(import.ToEdit()->text(), QStringLiteral("0"));
    }

    // One table for both dialogs: what is typed, and the accepted number or the message.
    void typedNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("accepted");  // -1: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << "800" << 835 << 800 << "";
        QTest::newRow("trailing text ignored") << "12abc" << 835 << 12 << "";
        QTest::newRow("leading blanks") << "   7" << 835 << 7 << "";
        QTest::newRow("plus sign") << "+3" << 835 << 3 << "";
        QTest::newRow("highest") << "835" << 835 << 835 << "";
        QTest::newRow("label number is a position") << "849" << 835 << -1 << Between(0, 835);
        QTest::newRow("negative") << "-1" << 835 << -1 << Between(0, 835);
        QTest::newRow("bounds of a base-only list") << "786" << 785 << -1 << Between(0, 785);
        QTest::newRow("huge") << "99999999999999" << 835 << -1 << Between(0, 835);
        QTest::newRow("empty") << "" << 835 << -1 << kNotInteger;
        QTest::newRow("letters") << "abc" << 835 << -1 << kNotInteger;
        QTest::newRow("sign only") << "-" << 835 << -1 << kNotInteger;
    }
    void typedNumbers() {
        QFETCH(QString, text);
        QFETCH(int, highest);
        QFETCH(int, accepted);
        QFETCH(QString, message);
        guitest::ScriptedPrompts prompts;
        CGotoDlg go(0, highest, FaceSize::Small, 4, nullptr);
        Show(go);
        go.NumberEdit()->setText(text);
        QTest::mouseClick(go.OkButton(), Qt::LeftButton);
        if (accepted >= 0) {
            QCOMPARE(go.result(), int(QDialog::Accepted));
            QCOMPARE(go.GetNumber(), accepted);
            QVERIFY(prompts.messages.empty());
        } else {
            QVERIFY(go.isVisible());
            QCOMPARE(prompts.messageTexts(), QStringList{message});
            QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
            QCOMPARE(prompts.messages[0].buttons, tk::MessageButtons::Ok);
            QCOMPARE(go.focusWidget(), go.NumberEdit());
            QCOMPARE(go.NumberEdit()->selectedText(), text);
            QCOMPARE(go.GetNumber(), 4);
        }
        // The range dialog reads and checks each edit the same way.
        prompts.Clear();
        CRangeDlg range(0, highest, FaceSize::Small, nullptr, RangeKind::Export);
        Show(range);
        range.FromEdit()->setText(text);
        range.ToEdit()->setText(QStringLiteral("1"));
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        int from = -2, to = -2;
        range.GetRange(from, to);
        if (accepted >= 0) {
            QCOMPARE(range.result(), int(QDialog::Accepted));
            QCOMPARE(from, accepted);
            QCOMPARE(to, 1);
        } else {
            QVERIFY(range.isVisible());
            QCOMPARE(prompts.messageTexts(), QStringList{message});
            QCOMPARE(from, 0);
        }
    }

    void rangeReadsBothEditsBeforeChecking_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusOnTo");
        QTest::newRow("To unreadable wins over From out of range") << "900" << "x" << kNotInteger << true;
        QTest::newRow("From out of range, focus on the edit read last") << "900" << "5" << Between(0, 835) << true;
        QTest::newRow("From unreadable stops before To") << "x" << "900" << kNotInteger << false;
        QTest::newRow("To out of range") << "5" << "836" << Between(0, 835) << true;
    }
    void rangeReadsBothEditsBeforeChecking() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFETCH(bool, focusOnTo);
        guitest::ScriptedPrompts prompts;
        CRangeDlg range(0, 835, FaceSize::Large, nullptr, RangeKind::Import);
        Show(range);
        range.FromEdit()->setText(from);
        range.ToEdit()->setText(to);
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        QVERIFY(range.isVisible());
        QCOMPARE(prompts.messageTexts(), QStringList{message});
        QLineEdit* focused = focusOnTo ? range.ToEdit() : range.FromEdit();
        QCOMPARE(range.focusWidget(), focused);
        QCOMPARE(focused->selectedText(), focused->text());
    }

    void reversedRangeIsAccepted() {
        guitest::ScriptedPrompts prompts;
        CRangeDlg range(0, 835, FaceSize::Large, nullptr, RangeKind::Export);
        Show(range);
        range.FromEdit()->setText(QStringLiteral("10"));
        range.ToEdit()->setText(QStringLiteral("3"));
        QTest::mouseClick(range.OkButton(), Qt::LeftButton);
        int from = 0, to = 0;
        range.GetRange(from, to);
        QCOMPARE(range.result(), int(QDialog::Accepted));
        QCOMPARE(from, 10);
        QCOMPARE(to, 3);
    }

    // The focus starts on OK, so Enter accepts what is shown; Escape cancels.
    void enterAcceptsAsShownAndEscapeCancels() {
        CGotoDlg go(0, 835, FaceSize::Large, 17, nullptr);
        QTimer::singleShot(0, &go, [&go] {
            QCOMPARE(go.focusWidget(), static_cast<QWidget*>(go.OkButton()));
            QTest::keyClick(&go, Qt::Key_Return);
        });
        QCOMPARE(go.DoModal(), IDOK);
        QCOMPARE(go.GetNumber(), 17);

        CRangeDlg range(0, 835, FaceSize::Large, nullptr, RangeKind::Import);
        QTimer::singleShot(0, &range, [&range] { QTest::keyClick(range.focusWidget(), Qt::Key_Return); });
        QCOMPARE(range.DoModal(), IDOK);
        int from = -1, to = -1;
        range.GetRange(from, to);
        QCOMPARE(from, 0);
        QCOMPARE(to, 0);

        CGotoDlg cancelled(0, 835, FaceSize::Large, 3, nullptr);
        QTimer::singleShot(0, &cancelled, [&cancelled] {
            cancelled.NumberEdit()->setText(QStringLiteral("9"));
            QTest::keyClick(&cancelled, Qt::Key_Escape);
        });
        QCOMPARE(cancelled.DoModal(), IDCANCEL);
        QCOMPARE(cancelled.GetNumber(), 3);
    }
};

QTEST_MAIN(TestNumberDialogs)
#include "test_number_dialogs.moc"
