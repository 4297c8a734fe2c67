// The main window's place between runs: its normal position and size (and
// whether it was maximised) as the text of the setting "WindowGeometry",
// "x,y,width,height" with ",max" after it for a maximised window.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace morvex::app {

struct WindowPlace {
    QRect rect;  // the normal geometry: the area inside the frame, in screen coordinates
    bool maximized = false;
};

QString FormatWindowPlace(const WindowPlace& place);
// Nothing for an empty or malformed text.
std::optional<WindowPlace> ParseWindowPlace(const QString& text);

// Where a window saved at rect goes now: never smaller than minimum; at its
// place when one of the screens' available areas still shows enough of its
// top edge to grab it, else centred on the first screen and no larger than it.
QRect PlaceOnScreens(const QRect& rect, const QSize& minimum, const QList<QRect>& screens);

// The window's place as the setting keeps it.
QString DescribeWindowPlace(const QWidget& window);
// Puts a window not yet shown where the setting says; false when the text
// holds no place (the window keeps its first size and place).
bool RestoreWindowPlace(QWidget& window, const QString& text);

}  // namespace morvex::app
