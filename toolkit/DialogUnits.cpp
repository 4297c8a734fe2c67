/*
 * Turns font-relative lengths into pixels. The constructor measures the font once and the
 * conversions scale by those two stored measures, so another font needs another object.
 */
#include "toolkit/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <cmath>

namespace morvex::tk {

namespace {
constexpr int kHorizontalUnitsPerChar = 4;
constexpr int kVerticalUnitsPerChar = 8;

// Multiplies before dividing and rounds halves away from zero: 50 units across at a base width of
// 7 give 87.5, hence 88 pixels.
int MulDivRounded(int value, int numerator, int denominator) {
    return int(std::lround(double(value) * numerator / denominator));
}
}  // namespace

QFont DialogFont(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    // Average over both cases, rounded the way the classic dialog manager does.
    m_baseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::X(int units) const { return MulDivRounded(units, m_baseX, kHorizontalUnitsPerChar); }
int DialogUnits::Y(int units) const { return MulDivRounded(units, m_baseY, kVerticalUnitsPerChar); }

}  // namespace morvex::tk
