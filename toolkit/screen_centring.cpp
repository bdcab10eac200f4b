/*
 * Centres a window by arithmetic: 300 wide in 1000 starts 350 in.
 */
#include "toolkit/screen_centring.hpp"

namespace toolkit {

QPoint centredOrigin(QSize size, const QRect& area) {
    return QPoint(area.x() + (area.width() - size.width()) / 2,
                  area.y() + (area.height() - size.height()) / 2);
}

}  // namespace toolkit
