#pragma once

#include <functional>

namespace toolkit {

class TemplateDialog;

// How a command run by runWindowCommand came to an end.
enum class WindowCommandEnd {
    finished,  // it ran to its end
    closed,    // the user closed the window during it; it was stopped
};

// Runs command on a thread of its own while the window's thread waits in an
// event loop of its own, so that the window goes on painting and can be
// closed at any time.
//
// About 60 times a second (the display's rate), and once more after the
// command, the window's thread calls showProgress, which shows what the
// command has reached. Of the user's input only what closes the window is
// taken: Escape, a click on the cancel button, and the Close command of the
// window menu or of the window manager. That calls stop (on the window's
// thread), waits for the command to return and closes the window with the
// cancel result. All other input is dropped until the command ends, and
// the window's editable fields show it: they are disabled meanwhile. The
// window menu still opens, with Close its only entry that can be chosen.
// What the command throws is thrown again here, on the window's thread.
WindowCommandEnd runWindowCommand(TemplateDialog& window, const std::function<void()>& command,
                                  const std::function<void()>& showProgress,
                                  const std::function<void()>& stop);

}  // namespace toolkit
