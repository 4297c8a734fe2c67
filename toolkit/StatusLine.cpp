#include "toolkit/StatusLine.h"

#include <QResizeEvent>

namespace morvex::tk {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// The width it has, so that the status bar asks for the lines the text
// needs there (a word-wrapped label would ask for a narrow, tall box);
// before it is laid out, the width of its text on one line.
QSize StatusLine::sizeHint() const {
    const QSize least = minimumSizeHint();
    const int wide = isVisible() ? std::max(width(), least.width())
                                 : fontMetrics().horizontalAdvance(text()) + 2 * margin() + contentsMargins().left() +
                                       contentsMargins().right();
    return QSize(wide, std::max(least.height(), heightForWidth(wide)));
}

void StatusLine::Show(const QString& text) {
    const int before = sizeHint().height();
    setText(text);
    if (sizeHint().height() != before) HeightChanged();
}

// Another width may need another number of lines.
void StatusLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (heightForWidth(event->size().width()) != heightForWidth(event->oldSize().width())) HeightChanged();
}

// A status bar does not pass its items' new heights on by itself.
void StatusLine::HeightChanged() {
    updateGeometry();
    if (QWidget* bar = parentWidget()) bar->updateGeometry();
}

}  // namespace morvex::tk
