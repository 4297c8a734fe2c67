/*
 * Parses whole numbers leniently and, when a field cannot be used, shows a warning and puts the
 * user back into an edit. ReadIntegerField and CheckIntegerRange are separate steps, so a dialog
 * can read all its fields before checking any of them.
 */
#include "ui/IntegerField.h"

#include <QLineEdit>
#include <climits>

#include "toolkit/Prompts.h"
#include "res/Strings.h"

namespace morvex {

namespace {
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
    // One sign at most is taken, so "+-5" reaches no digit and gives nothing.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Stops growing once past INT_MAX, so a long row of digits cannot overflow the long long;
        // the loop still consumes the rest.
        if (value <= INT_MAX) value = value * 10 + (text[i].unicode() - '0');
    }
    if (!any) return std::nullopt;
    if (negative) value = -value;
    // Clamping comes after the sign is applied, so "-2147483648" is kept exactly.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

bool ReadIntegerField(QWidget* dialog, QLineEdit* edit, int& value) {
    std::optional<int> parsed = ParseLeadingInteger(edit->text());
    if (!parsed) {
        // On this path value keeps what the caller had in it.
        tk::ShowMessage(dialog, QString::fromUtf8(text::kEnterInteger), tk::MessageIcon::Warning);
        FocusAndSelect(edit);
        return false;
    }
    value = *parsed;
    return true;
}

bool CheckIntegerRange(QWidget* dialog, QLineEdit* lastRead, int value, int lowest, int highest) {
    // Both bounds are themselves allowed.
    if (value >= lowest && value <= highest) return true;
    tk::ShowMessage(dialog, QString::fromUtf8(text::kEnterIntegerBetween).arg(lowest).arg(highest),
                    tk::MessageIcon::Warning);
    FocusAndSelect(lastRead);
    return false;
}

}  // namespace morvex
