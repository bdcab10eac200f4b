#pragma once

class QWidget;

namespace charts {

// Where a window of owner's opens: to the right of owner if the screen has
// room, else to its left, and inside the screen's free area either way.
void placeBeside(QWidget& window, const QWidget& owner);

}  // namespace charts
