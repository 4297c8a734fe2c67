// The faces of the list by the labels it shows them under, as the number
// dialogs show and read them: [012] is 12, [800] is 800. A typed label may
// come with or without its brackets.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace morvex {
class FaceDocument;
}

namespace morvex::ui {

class FaceLabels {
public:
    // The label's number of each position in the list.
    explicit FaceLabels(std::vector<int> numbers);
    // The first count faces of the document.
    static FaceLabels Of(const FaceDocument& document, int count);

    int Count() const { return int(m_numbers.size()); }
    int Number(int position) const { return m_numbers[size_t(position)]; }
    // "[012]".
    QString Text(int position) const;
    // The face labelled so, if there is one.
    std::optional<int> Position(int number) const;
    // The smallest and the largest label's number (0 and 0 without faces).
    int Lowest() const;
    int Highest() const;
    // The labels as runs of consecutive numbers: "000~785, 800~849".
    QString Runs() const;

private:
    std::vector<int> m_numbers;
};

// A label's number as shown: "012" (numbers beyond three digits as they are).
QString LabelDigits(int number);

// The label's number in a typed text: leading white space, an optional "[",
// then what ParseLeadingInteger reads ("12", "[012]", " [800]", "12abc");
// nothing when no number can be read.
std::optional<int> ParseFaceLabel(const QString& text);

}  // namespace morvex::ui
