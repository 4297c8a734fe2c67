/*
 * Translates between positions in a list of faces and the numbers users see, which need not be
 * consecutive or start at 0. Of reads the numbers from a document's labels; the other methods look
 * them up, format them or summarise them.
 */
#include "ui/FaceLabels.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "document/FaceDocument.h"
#include "ui/IntegerField.h"

namespace morvex::ui {

FaceLabels::FaceLabels(std::vector<int> numbers) : m_numbers(std::move(numbers)) {}

FaceLabels FaceLabels::Of(const FaceDocument& document, int count) {
    std::vector<int> numbers;
    for (int slot = 0; slot < count; ++slot) {
        // The store's labels are "[%03d]".
        const char* label = document.Label(slot);
        // "[012]" gives 12, as atoi stops at the bracket. A slot without such a label is numbered
        // by its position.
        numbers.push_back(label && label[0] == '[' ? std::atoi(label + 1) : slot);
    }
    return FaceLabels(std::move(numbers));
}

QString LabelDigits(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

QString FaceLabels::Text(int position) const { return QLatin1Char('[') + LabelDigits(Number(position)) + QLatin1Char(']'); }

std::optional<int> FaceLabels::Position(int number) const {
    const auto it = std::find(m_numbers.begin(), m_numbers.end(), number);
    if (it == m_numbers.end()) return std::nullopt;
    return int(it - m_numbers.begin());
}

int FaceLabels::Lowest() const { return m_numbers.empty() ? 0 : *std::min_element(m_numbers.begin(), m_numbers.end()); }

int FaceLabels::Highest() const {
    return m_numbers.empty() ? 0 : *std::max_element(m_numbers.begin(), m_numbers.end());
}

// Works on a sorted copy, since m_numbers is in position order. Numbers 7, 1, 2, 3 give "001~003,
// 007"; a repeated number breaks a run.
QString FaceLabels::Runs() const {
    std::vector<int> sorted = m_numbers;
    std::sort(sorted.begin(), sorted.end());
    QStringList runs;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
        runs << (j > i ? LabelDigits(sorted[i]) + QLatin1Char('~') + LabelDigits(sorted[j]) : LabelDigits(sorted[i]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// Accepts a number with or without its opening bracket: " [012] " is passed on as "012]".
std::optional<int> ParseFaceLabel(const QString& text) {
    const QString trimmed = text.trimmed();
    return ParseLeadingInteger(trimmed.startsWith(QLatin1Char('[')) ? trimmed.mid(1) : trimmed);
}

}  // namespace morvex::ui
