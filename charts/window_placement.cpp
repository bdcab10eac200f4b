#include "charts/window_placement.hpp"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace charts {

namespace {
constexpr int gapToOwner = 8;
}  // namespace

void placeBeside(QWidget& window, const QWidget& owner) {
    const QRect frame = owner.frameGeometry();
    const QScreen* screen = owner.screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    // move() places the frame; before the first show the window has none
    // yet, so its title bar and borders are taken to be the owner's.
    const QSize outer = window.size() + (frame.size() - owner.size());
    QPoint place(frame.right() + 1 + gapToOwner, frame.top());
    if (room.isValid()) {
        if (place.x() + outer.width() > room.right() &&
            frame.left() - gapToOwner - outer.width() >= room.left()) {
            place.setX(frame.left() - gapToOwner - outer.width());
        }
        place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - outer.width())));
        place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - outer.height())));
    }
    window.move(place);
}

}  // namespace charts
