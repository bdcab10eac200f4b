#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace toolkit {

// The top-left corner that centres a window of the given size in area, the
// screen's work area: half the spare room on each side, in whole pixels
// truncated toward zero, so a window larger than the area overhangs it
// evenly.
QPoint centredOrigin(QSize size, const QRect& area);

}  // namespace toolkit
