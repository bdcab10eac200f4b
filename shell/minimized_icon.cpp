#include "shell/minimized_icon.hpp"

namespace shell {

IconOrigin minimizedIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    // C++ integer division truncates toward zero, as the placement requires.
    return IconOrigin{.x = (clientWidth - iconWidth + 1) / 2,
                      .y = (clientHeight - iconHeight + 1) / 2};
}

}  // namespace shell
