#include "charts/window_placement.hpp"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace charts {

namespace {
constexpr int gapToOwner = 8;
}  // namespace

void placeBeside(QWidget& window, QWidget& owner) {
    QRect frame = owner.frameGeometry();
    const QScreen* screen = owner.screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    // move() places the frame; before the first show the window has none
    // yet, so its title bar and borders are taken to be the owner's.
    const QSize frameExtra = frame.size() - owner.size();
    if (!room.isValid()) {
        window.move(frame.right() + 1 + gapToOwner, frame.top());
        return;
    }
    // A least size set on the window holds; else its layout's, as Qt takes it.
    const QSize hint = window.minimumSizeHint();
    const QSize least = QSize(window.minimumWidth() > 0 ? window.minimumWidth() : hint.width(),
                              window.minimumHeight() > 0 ? window.minimumHeight() : hint.height()) +
                        frameExtra;
    QSize outer = (window.size() + frameExtra).boundedTo(room.size()).expandedTo(least);
    const auto roomRight = [&] { return room.right() - frame.right() - gapToOwner; };
    const auto roomLeft = [&] { return frame.left() - gapToOwner - room.left(); };
    bool right = outer.width() <= roomRight() || outer.width() > roomLeft();
    if (outer.width() > roomRight() && outer.width() > roomLeft()) {
        right = roomRight() >= roomLeft();
        const int wider = std::max(roomRight(), roomLeft());
        if (least.width() <= wider) {
            outer.setWidth(wider);
        } else {
            const int besideOwner = room.width() - frame.width() - gapToOwner;
            outer.setWidth(std::max(least.width(), std::min(outer.width(), besideOwner)));
            // The owner moves only as far as it must, and stays on the screen.
            const int shortBy = outer.width() - wider;
            const int left =
                right ? std::max(room.left(), frame.left() - shortBy)
                      : std::min(room.right() + 1 - frame.width(), frame.left() + shortBy);
            owner.move(owner.pos() + QPoint(left - frame.left(), 0));
            frame.moveLeft(left);
        }
    }
    window.resize(outer - frameExtra);
    QPoint place(right ? frame.right() + 1 + gapToOwner : frame.left() - gapToOwner - outer.width(),
                 frame.top());
    place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - outer.width())));
    place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - outer.height())));
    window.move(place);
}

}  // namespace charts
