/*
 * Paints the icon from fractions of the side, so one routine serves any size, and caches a QIcon
 * holding three of them.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace morvex::app {

QImage DrawAppIcon(int side) {
    // A face outline under the mask's ellipse and bar, in the editor's colours.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(60, 40, 30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 200, 160));
    painter.drawEllipse(QRectF(side * 0.18, side * 0.08, side * 0.64, side * 0.72));
    painter.setBrush(QColor(255, 255, 255, 140));
    // Starts at 0.78 of the side, above the ellipse's bottom at 0.80, so the translucent white
    // overlaps it slightly.
    painter.drawRect(QRectF(side * 0.30, side * 0.78, side * 0.40, side * 0.14));
    painter.end();
    return image;
}

QIcon AppIcon() {
    // Built on the first call, which needs a live QApplication because QPixmap does.
    static const QIcon icon = [] {
        QIcon result;
        for (int side : {16, 32, 48}) result.addPixmap(QPixmap::fromImage(DrawAppIcon(side)));
        return result;
    }();
    return icon;
}

}  // namespace morvex::app
