/*
 * Sizes a window from its layout's hints, held to the free area of a screen less a desktop's
 * frame.
 */
#include "toolkit/ScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace morvex::tk {

QSize RoomOnScreen(const QWidget& window, const QWidget* near) {
    QScreen* screen = near ? near->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Without a screen the room is Qt's largest widget size, so bounding by it cuts nothing.
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize frame(kWindowFrame.left() + kWindowFrame.right(), kWindowFrame.top() + kWindowFrame.bottom());
    return screen->availableGeometry().size() - frame;
}

void FitOnScreen(QWidget& window, const QWidget* near) {
    // The style's fonts and margins first: the sizes asked for follow from them.
    window.ensurePolished();
    if (QLayout* layout = window.layout()) layout->activate();
    const QSize wanted = window.sizeHint().expandedTo(window.minimumSizeHint());
    // The minimum size comes last and wins: a least height of 900 stays 900 in a room of 800.
    window.resize(wanted.boundedTo(RoomOnScreen(window, near)).expandedTo(window.minimumSize()));
}

}  // namespace morvex::tk
