#pragma once

#include <QFont>

#include "toolkit/dialog_template.hpp"

namespace toolkit {

// A dialog unit is a quarter of the dialog font's average character width
// horizontally and an eighth of its height vertically. The average width is
// measured as the platform dialog manager does: the advance of the 52 Latin
// letters, halved and rounded, over 26.
struct DialogBaseUnits {
    int averageCharWidth = 0;  // pixels
    int charHeight = 0;        // pixels
};

DialogBaseUnits dialogBaseUnits(const QFont& font);

// Each value converted alone and rounded to the nearest pixel, as the
// dialog manager's MulDiv does, so that neighbouring controls line up.
int horizontalPixels(int dialogUnits, DialogBaseUnits base);
int verticalPixels(int dialogUnits, DialogBaseUnits base);
QRect pixelRect(const DialogRect& rect, DialogBaseUnits base);
QSize pixelSize(const DialogSize& size, DialogBaseUnits base);

// The platform's standard UI font at the given point size.
QFont standardDialogFont(int pointSize);

}  // namespace toolkit
