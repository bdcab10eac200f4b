#pragma once

class QWidget;

namespace charts {

// Where a window of owner's opens: whole inside the screen's free area (no
// larger than it, down to the window's least size), and beside owner,
// never over it. To the right if the screen has room, else to the left;
// where neither side has room for the window's width, it narrows to the
// wider side, and where even its least width does not fit there, owner
// moves aside to make the room.
void placeBeside(QWidget& window, QWidget& owner);

}  // namespace charts
