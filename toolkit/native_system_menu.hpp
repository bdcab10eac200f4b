#pragma once

#include <QByteArray>

#include "toolkit/window_menu.hpp"

class QWidget;

namespace toolkit {

// Where the platform gives applications its own system menu (Windows), the
// entries a dialog appended to its window menu also go there, and the
// commands of those entries come back through nativeSystemCommand. Elsewhere
// both do nothing: the window menu is the toolkit's own.
void syncNativeSystemMenu(QWidget& window, const WindowMenu& menu);

// The id of a system command of the program's own (below the platform's
// range) in a native message; false for anything else, which the platform
// handles itself.
bool nativeSystemCommand(const QByteArray& eventType, void* message, int& id);

}  // namespace toolkit
