/*
 * Turns a window's place into text and back, and fits a place read back to the screens present
 * now. RestoreWindowPlace parses the text, gathers the screens' free areas and lets PlaceOnScreens
 * choose the geometry. A text that does not parse leaves the window untouched.
 */
#include "app/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace morvex::app {

namespace {
constexpr const char* kMaximized = "max";
// How much of the window's top edge must be on a screen for it to count as shown.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 16;
}  // namespace

QString FormatWindowPlace(const WindowPlace& place) {
    QString text = QStringLiteral("%1,%2,%3,%4")
                       .arg(place.rect.x())
                       .arg(place.rect.y())
                       .arg(place.rect.width())
                       .arg(place.rect.height());
    if (place.maximized) text += QLatin1Char(',') + QLatin1String(kMaximized);
    return text;
}

// Spaces around the parts are allowed, and x and y may be negative, as on a screen left of the
// primary one. "10,20,800,600,max" is read; "10,20,0,600" and a fifth part other than "max" give
// nothing.
std::optional<WindowPlace> ParseWindowPlace(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4 && parts.size() != 5) return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    WindowPlace place{QRect(values[0], values[1], values[2], values[3]), false};
    if (parts.size() == 5) {
        if (parts[4].trimmed() != QLatin1String(kMaximized)) return std::nullopt;
        place.maximized = true;
    }
    return place;
}

QRect PlaceOnScreens(const QRect& rect, const QSize& minimum, const QList<QRect>& screens) {
    QRect placed(rect.topLeft(), rect.size().expandedTo(minimum));
    const QRect topEdge(placed.left(), placed.top(), placed.width(), kGrabHeight);
    for (const QRect& screen : screens) {
        const QRect seen = topEdge.intersected(screen);
        // The strip's full height must lie on one screen, with 64 pixels of its width, or all of
        // it for a narrower window. At x 1880 on a screen 1920 wide only 40 pixels show, so the
        // next screen is tried.
        if (seen.width() >= std::min(kGrabWidth, placed.width()) && seen.height() >= kGrabHeight) return placed;
    }
    if (screens.isEmpty()) return placed;
    const QRect& first = screens.front();
    // The minimum is applied last and wins, even over a smaller screen.
    placed.setSize(placed.size().boundedTo(first.size()).expandedTo(minimum));
    placed.moveCenter(first.center());
    return placed;
}

QString DescribeWindowPlace(const QWidget& window) {
    return FormatWindowPlace(WindowPlace{window.normalGeometry(), window.isMaximized()});
}

bool RestoreWindowPlace(QWidget& window, const QString& text) {
    const std::optional<WindowPlace> place = ParseWindowPlace(text);
    if (!place) return false;
    QList<QRect> screens;
    // The primary screen goes first because PlaceOnScreens falls back to the front of the list.
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
    window.setGeometry(PlaceOnScreens(place->rect, window.minimumSize(), screens));
    // Comes after setGeometry, so the window has its normal size to return to.
    if (place->maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

}  // namespace morvex::app
