/*
 * Gets a number from an edit and finds the face it labels, with the messages for both failures.
 * ReadLabelField comes first and its number goes to FindLabelledFace; each returns nothing after
 * warning the user and selecting the text, so a caller only has to stop.
 */
#include "ui/IntegerField.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <climits>

#include "res/Strings.h"
#include "toolkit/Prompts.h"
#include "ui/FaceLabels.h"

namespace morvex::ui {

namespace {
// Gives the free functions below a tr() whose translation context is IntegerField.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(IntegerField)
};

bool IsBlank(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void FocusAndSelect(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}
}  // namespace

std::optional<int> ParseLeadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // No digit is added once the value has passed INT_MAX, so a long run of them can't
        // overflow: 99999999999 stops growing at 9999999999 and is clamped to INT_MAX below.
        if (value <= INT_MAX) value = value * 10 + (text[i].unicode() - '0');
    }
    if (!any) return std::nullopt;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

std::optional<int> ReadLabelField(QWidget* dialog, QLineEdit* edit) {
    const std::optional<int> parsed = ParseFaceLabel(edit->text());
    if (!parsed) {
        tk::ShowMessage(dialog, QString::fromUtf8(text::kEnterInteger), tk::MessageIcon::Warning);
        FocusAndSelect(edit);
    }
    return parsed;
}

QString NoSuchFaceText(const FaceLabels& labels, int number) {
    // Numbers from 0 to 999 are shown as labels in brackets; others, such as -5 or 1200, stand as
    // plain numbers.
    const QString named = number >= 0 && number < 1000 ? QLatin1Char('[') + LabelDigits(number) + QLatin1Char(']')
                                                       : QString::number(number);
    //: a label, then the runs of labels there are ("000~785, 800~849")
    return Texts::tr("没有标号为 %1 的头像。\n头像的标号为 %2。").arg(named, labels.Runs());
}

QString LabelRuleText(const FaceLabels& labels) {
    //: the runs of labels there are ("000~785, 800~849")
    return Texts::tr("按列表中的标号输入，方括号可省略：12 即 [012]。\n标号：%1").arg(labels.Runs());
}

std::optional<int> FindLabelledFace(QWidget* dialog, QLineEdit* lastRead, const FaceLabels& labels, int number) {
    const std::optional<int> found = labels.Position(number);
    if (!found) {
        tk::ShowMessage(dialog, NoSuchFaceText(labels, number), tk::MessageIcon::Warning);
        FocusAndSelect(lastRead);
    }
    return found;
}

}  // namespace morvex::ui
