#pragma once

namespace shell {

// Where a minimized window draws its icon: centred in the client area,
// x = (clientWidth - iconWidth + 1) / 2 and likewise y, in whole numbers with
// division that truncates toward zero (so -1 / 2 is 0, not -1).
struct IconOrigin {
    int x = 0;
    int y = 0;
    bool operator==(const IconOrigin&) const = default;
};

IconOrigin minimizedIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight);

}  // namespace shell
