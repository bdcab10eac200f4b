/*
 * Keeps the menu as an ordered list: the constructor puts in the platform entries, and the owner's
 * items and separators follow in the order of the calls.
 */
#include "toolkit/window_menu.hpp"

#include "toolkit/system_command.hpp"

namespace toolkit {

WindowMenu::WindowMenu(bool withMinimize) {
    if (withMinimize) {
        entries_.push_back({SystemCommand::minimize, QStringLiteral("Mi&nimize")});
    }
    entries_.push_back({SystemCommand::close, QStringLiteral("&Close")});
}

void WindowMenu::appendSeparator() {
    entries_.push_back({0, QString()});
}

// commandId must not be 0, which marks a separator.
void WindowMenu::appendItem(int commandId, const QString& text) {
    entries_.push_back({commandId, text});
}

}  // namespace toolkit
