/*
 * Measures a font and scales dialog units to pixels with it. Every conversion goes through mulDiv,
 * so positions and sizes round the same way.
 */
#include "toolkit/dialog_units.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QRect>
#include <QSize>

namespace toolkit {

namespace {
// (a * b + c / 2) / c for non-negative a and b, rounding halves away from
// zero for negative a as MulDiv does.
int mulDiv(int a, int b, int c) {
    // The product is widened first so that it cannot overflow int. For 5 units at width 6, (30 +
    // 2) / 4 gives 8; for -5, (-30 - 2) / 4 gives -8.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}
}  // namespace

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width, and adding 1 before halving rounds it: an advance
    // of 338 gives 13, then 14 / 2 = 7.
    return DialogBaseUnits{.averageCharWidth = (letters / 26 + 1) / 2,
                           .charHeight = metrics.height()};
}

int horizontalPixels(int dialogUnits, DialogBaseUnits base) {
    return mulDiv(dialogUnits, base.averageCharWidth, 4);
}

int verticalPixels(int dialogUnits, DialogBaseUnits base) {
    return mulDiv(dialogUnits, base.charHeight, 8);
}

QRect pixelRect(const DialogRect& rect, DialogBaseUnits base) {
    return QRect(horizontalPixels(rect.x, base), verticalPixels(rect.y, base),
                 horizontalPixels(rect.width, base), verticalPixels(rect.height, base));
}

QSize pixelSize(const DialogSize& size, DialogBaseUnits base) {
    return QSize(horizontalPixels(size.width, base), verticalPixels(size.height, base));
}

QFont standardDialogFont(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

}  // namespace toolkit
