/*
 * Lays out dialogs whose controls are placed by coordinates, not by Qt layouts. Dialog units are
 * first turned into pixels from the font's measurements; the children are then placed in the
 * client widget and registered with SetAnchor, and FinishLayout fixes the minimum size. From then
 * on an event filter on the client widget sees its resizes and moves the anchored children by the
 * change since the last size. The stored rectangles and m_lastClientSize belong together: a child
 * moved by other code needs RebaseAnchors, or the next resize starts from its old place.
 */
#include "toolkit/ResizeDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace morvex::tk {

namespace {
constexpr int kSizeGripSide = 16;
// Dialog units: a quarter of the average character width, an eighth of its height.
constexpr int kHorizontalUnitsPerChar = 4;
constexpr int kVerticalUnitsPerChar = 8;

// Multiplies in double, so the product cannot overflow an int, and rounds halves away from zero.
int MulDivRounded(int value, int numerator, int denominator) {
    return int(std::lround(double(value) * numerator / denominator));
}
}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QFontMetrics metrics(font);
    // Average over both cases, rounded the way the classic dialog manager does.
    int width = metrics.horizontalAdvance(alphabet);
    // Integer steps: an alphabet 338 pixels wide gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
    return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QFont& font, const QRect& dialogUnits) {
    DialogBaseUnits base = BaseUnitsOf(font);
    int left = MulDivRounded(dialogUnits.left(), base.x, kHorizontalUnitsPerChar);
    int top = MulDivRounded(dialogUnits.top(), base.y, kVerticalUnitsPerChar);
    // Converts the far edge and not the width, so rectangles that touch in dialog units also touch
    // in pixels. With base.x 7, left 5 and width 50 give edges 9 and 96, a width of 87, where
    // converting 50 alone would give 88.
    int right = MulDivRounded(dialogUnits.left() + dialogUnits.width(), base.x, kHorizontalUnitsPerChar);
    int bottom = MulDivRounded(dialogUnits.top() + dialogUnits.height(), base.y, kVerticalUnitsPerChar);
    return QRect(left, top, right - left, bottom - top);
}

QSize MapDialogSize(const QFont& font, const QSize& dialogUnits) {
    return MapDialogRect(font, QRect(QPoint(0, 0), dialogUnits)).size();
}

QFont DialogFont(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

ResizeDialog::ResizeDialog(QWidget* parent) : QDialog(parent) {
    setSizeGripEnabled(false);  // our own grip lives in the client area
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_client = new QWidget(this);
    layout->addWidget(m_client);
    m_client->installEventFilter(this);
    m_sizeGrip = new QSizeGrip(m_client);
    m_sizeGrip->resize(kSizeGripSide, kSizeGripSide);
}

ResizeDialog::~ResizeDialog() = default;

QSize ResizeDialog::ClientSize() const { return m_client->size(); }

void ResizeDialog::SetMenuBar(QMenuBar* menuBar) {
    m_menuBar = menuBar;
    layout()->setMenuBar(menuBar);
}

void ResizeDialog::SetStatusBar(QStatusBar* statusBar) {
    m_statusBar = statusBar;
    // The client area keeps its own grip in its corner.
    statusBar->setSizeGripEnabled(false);
    statusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The cast relies on the constructor having installed a QVBoxLayout. The stretch factor gives
    // spare height to the client area, while the status bar keeps its own.
    auto* box = static_cast<QBoxLayout*>(layout());
    box->addWidget(statusBar);
    box->setStretchFactor(m_client, 1);
}

// Uses size hints, so it can be asked before the bars are laid out. A client of 400 x 300 with a
// menu bar of 22 and a status bar of 20 gives 400 x 342.
QSize ResizeDialog::SizeForClient(const QSize& client) const {
    int height = client.height();
    if (m_menuBar) height += m_menuBar->sizeHint().height();
    if (m_statusBar) height += m_statusBar->sizeHint().height();
    return QSize(client.width(), height);
}

void ResizeDialog::SetAnchor(QWidget* child, const Anchor& anchor) {
    // The first anchor sets the starting size; later ones keep it. The child is held by plain
    // pointer and must outlive any later resize.
    if (m_lastClientSize.isEmpty()) m_lastClientSize = m_client->size();
    m_anchored.push_back(Anchored{child, anchor, QRectF(child->geometry())});
}

void ResizeDialog::FinishLayout() {
    // Brings the client widget to its final size now; otherwise the size recorded below could be
    // stale, and the next resize would move the children by a false difference.
    layout()->activate();
    setMinimumSize(size());
    m_lastClientSize = m_client->size();
    PlaceSizeGrip();
}

void ResizeDialog::RebaseAnchors() {
    for (Anchored& a : m_anchored) a.rect = QRectF(a.widget->geometry());
    m_lastClientSize = m_client->size();
    PlaceSizeGrip();
}

bool ResizeDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        ApplyAnchors(static_cast<QResizeEvent*>(event)->size());
        PlaceSizeGrip();
    }
    return QDialog::eventFilter(watched, event);
}

void ResizeDialog::ApplyAnchors(const QSize& newClientSize) {
    // With no earlier size there is no difference to apply, so this size only becomes the starting
    // point.
    if (m_lastClientSize.isEmpty()) {
        m_lastClientSize = newClientSize;
        return;
    }
    const double dx = newClientSize.width() - m_lastClientSize.width();
    const double dy = newClientSize.height() - m_lastClientSize.height();
    m_lastClientSize = newClientSize;
    if (dx == 0 && dy == 0) return;
    for (Anchored& a : m_anchored) {
        double left = a.rect.left() + dx * a.anchor.x1;
        double top = a.rect.top() + dy * a.anchor.y1;
        double right = a.rect.left() + a.rect.width() + dx * a.anchor.x2;
        double bottom = a.rect.top() + a.rect.height() + dy * a.anchor.y2;
        // Keeps the fractions: with x1 = 0.5, a left edge at 10 goes to 10.5 and then 11 over two
        // one-pixel steps, shown as 11 and 11. Storing the rounded 11 would give 12 on the second.
        a.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        int l = int(std::lround(left)), t = int(std::lround(top));
        a.widget->setGeometry(l, t, int(std::lround(right)) - l, int(std::lround(bottom)) - t);
    }
}

void ResizeDialog::PlaceSizeGrip() {
    m_sizeGrip->move(m_client->width() - kSizeGripSide, m_client->height() - kSizeGripSide);
    // Children created after the grip are stacked above it and could cover it.
    m_sizeGrip->raise();
}

}  // namespace morvex::tk
