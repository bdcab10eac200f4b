/*
 * Copies a dialog's added menu entries into the Windows system menu and recognises their commands
 * when they return as native messages. Both directions split the ids at SystemCommand::size; on
 * other platforms the functions are stubs.
 */
#include "toolkit/native_system_menu.hpp"

#include <QWidget>

#include "toolkit/system_command.hpp"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace toolkit {

#ifdef Q_OS_WIN

// Each call appends again, so a second call for the same window would duplicate the entries.
void syncNativeSystemMenu(QWidget& window, const WindowMenu& menu) {
    // FALSE asks for the window's own copy of the menu, which can be changed; TRUE would reset it.
    HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE);
    if (systemMenu == nullptr) {
        return;
    }
    // The platform's own entries are already there; only the appended ones go in.
    for (const WindowMenuEntry& entry : menu.entries()) {
        if (entry.isSeparator()) {
            AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        } else if (entry.id < SystemCommand::size) {
            AppendMenuW(systemMenu, MF_STRING, static_cast<UINT_PTR>(entry.id),
                        reinterpret_cast<LPCWSTR>(entry.text.utf16()));
        }
    }
}

bool nativeSystemCommand(const QByteArray& eventType, void* message, int& id) {
    // The message may be read as an MSG only once the type is known.
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const MSG* native = static_cast<const MSG*>(message);
    // 0x0013 masks to 0x0010 and is taken; 0xF060 is left to the platform.
    if (native->message != WM_SYSCOMMAND ||
        (native->wParam & SystemCommand::mask) >= SystemCommand::size) {
        return false;
    }
    id = static_cast<int>(native->wParam);
    return true;
}

#else

void syncNativeSystemMenu(QWidget&, const WindowMenu&) {}

bool nativeSystemCommand(const QByteArray&, void*, int&) {
    return false;
}

#endif

}  // namespace toolkit
