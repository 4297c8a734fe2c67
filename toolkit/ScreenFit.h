// Windows on the screen they open on: the room a desktop's frame may take
// around a window, and the first size of a window that may ask for more
// than a laptop's screen holds.
#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace morvex::tk {

// The frame a desktop draws around a window (title bar and borders), at
// most, in device-independent pixels.
inline constexpr QMargins kWindowFrame{8, 31, 8, 8};

// The free area of the screen the window opens on (near's, when given),
// less the frame.
QSize RoomOnScreen(const QWidget& window, const QWidget* near = nullptr);

// Gives the window the size its layout asks for, as far as that room
// holds it (never below the window's least size).
void FitOnScreen(QWidget& window, const QWidget* near = nullptr);

}  // namespace morvex::tk
