// A hint of a few paragraphs laid out to be read: each paragraph wrapped at
// the narrowest width that takes no more lines than the width given, so its
// lines come out of even length and none is left with a word or a
// character alone ("……再选择它" and then "。" on a line of its own).
#pragma once

#include <QString>
#include <QStringList>

class QFont;

namespace morvex::ui {

// The lines of text as they are drawn within width; an empty line between
// paragraphs stays.
QStringList BalancedLines(const QString& text, const QFont& font, int width);

}  // namespace morvex::ui
