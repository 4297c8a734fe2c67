// The status line's text: what the last command did, whole. A long text (a
// restore names three folders) takes more lines at the window's width
// instead of running off its edge, and a short one a line only; its
// folders can be selected and copied.
#pragma once

#include <QLabel>

namespace morvex::tk {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);
    // Shows the text; the status bar takes the lines it needs.
    void Show(const QString& text);
    // As wide as the line is, and as tall as the text needs there.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

signals:
    // The line now takes this much more height than one line.
    void extraHeightChanged(int pixels);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The bar the line stands in asks its window for another height.
    void HeightChanged();
};

}  // namespace morvex::tk
