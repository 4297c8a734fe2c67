/*
 * Evens out wrapped text by measuring each paragraph's line count at the full width, then
 * bisecting for a smaller width that keeps that count.
 */
#include "ui/BalancedText.h"

#include <QTextLayout>

namespace morvex::ui {

namespace {
// The paragraph's lines wrapped at width (at least one, for an empty one).
QStringList Wrapped(const QString& paragraph, const QFont& font, int width) {
    if (paragraph.isEmpty()) return {QString()};
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line takes in its text only once its width is set, so its start and length are read
        // after this.
        line.setLineWidth(width);
        lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
}  // namespace

QStringList BalancedLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const qsizetype count = Wrapped(paragraph, font, width).size();
        // The narrowest width that needs no more lines.
        int narrow = 1, wide = std::max(width, 1);
        // wide moves only to widths that keep the count. From 1 and 200 the middle is 100; if that
        // needs more lines, narrow becomes 101 and the next middle is 150.
        while (narrow < wide) {
            const int middle = (narrow + wide) / 2;
            if (Wrapped(paragraph, font, middle).size() <= count)
                wide = middle;
            else
                narrow = middle + 1;
        }
        lines << Wrapped(paragraph, font, wide);
    }
    return lines;
}

}  // namespace morvex::ui
