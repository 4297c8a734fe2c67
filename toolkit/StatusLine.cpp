#include "toolkit/StatusLine.h"

#include <QResizeEvent>

namespace morvex::tk {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// As tall as the text needs at the width it has, computed here rather than
// by the layouts: a status bar asks its items' height for the width it
// would like, not for the one it gives them. Before it is laid out, one line.
QSize StatusLine::sizeHint() const {
    const QSize least = minimumSizeHint();
    if (!isVisible()) return least;
    return QSize(std::max(width(), least.width()), std::max(least.height(), heightForWidth(width())));
}

bool StatusLine::hasHeightForWidth() const { return false; }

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
    emit extraHeightChanged(sizeHint().height() - minimumSizeHint().height());
}

}  // namespace morvex::tk
