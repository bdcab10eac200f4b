/*
 * Runs a command on a thread of its own while a nested event loop keeps the window painting and
 * its progress moving. Meanwhile an application-wide event filter drops input and turns a request
 * to close into a single call of stop, and the editable fields are disabled. Stopping only asks:
 * the wait lasts until the command itself returns. The worker then ends the loop, and the window
 * is rejected, the command's exception rethrown or the final progress shown, in that order of
 * precedence.
 */
#include "toolkit/window_command.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <thread>
#include <vector>

#include "toolkit/system_command.hpp"
#include "toolkit/template_dialog.hpp"

namespace toolkit {

namespace {

// About the display's rate: more would repaint what nobody sees.
constexpr int frameMilliseconds = 16;

// The window's input while its command runs: what closes the window asks
// for the close, and the rest is dropped.
class CommandInput final : public QObject {
  public:
    CommandInput(TemplateDialog& window, std::function<void()> stop)
        : window_(window), stop_(std::move(stop)) {}

    bool closeAsked() const { return closeAsked_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events reach the window's platform window first and its widgets
        // after; they are judged at the widget.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || isInPopupMenu(widget)) {
            return false;
        }
        switch (event->type()) {
            // The window menu's Close arrives here too, by way of close(). Ignoring the event
            // keeps the window open until the worker is done; runWindowCommand rejects it
            // afterwards.
            case QEvent::Close:
                if (widget == &window_) {
                    askClose();
                    event->ignore();
                    return true;
                }
                return false;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Escape) {
                    askClose();
                    return true;
                }
                return key != Qt::Key_Menu;  // the Menu key opens the window menu
            }
            case QEvent::MouseButtonRelease:
                // The press was dropped, so the button never goes down and sends no click of its
                // own; a left release inside it stands for the click.
                if (isCancelButton(widget) &&
                    static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                    widget->rect().contains(
                        static_cast<QMouseEvent*>(event)->position().toPoint())) {
                    askClose();
                }
                return true;
            case QEvent::ContextMenu:
                // The window menu (background or keyboard), not a field's own.
                return widget != &window_ && static_cast<QContextMenuEvent*>(event)->reason() !=
                                                 QContextMenuEvent::Keyboard;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::InputMethod:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            // Paint, resize and timer events pass, which keeps the window drawn while the command
            // runs.
            default:
                return false;
        }
    }

  private:
    static bool isInPopupMenu(const QWidget* widget) {
        return qobject_cast<const QMenu*>(widget->window()) != nullptr;
    }

    bool isCancelButton(const QWidget* widget) const {
        return widget == window_.control(StandardCommand::cancel);
    }

    // The flag is set before the call, so a second request, even one made while stop_ runs, does
    // not call it again.
    void askClose() {
        if (!closeAsked_) {
            closeAsked_ = true;
            stop_();
        }
    }

    TemplateDialog& window_;
    std::function<void()> stop_;
    bool closeAsked_ = false;
};

// The window's editable fields and boxes while its command runs: shown
// disabled, since what is typed there is dropped; afterwards as they were,
// the focus back where it was.
class FieldsLockedDuringCommand {
  public:
    // The focus is noted before the loop below, because disabling the focused field moves the
    // focus away.
    explicit FieldsLockedDuringCommand(TemplateDialog& window) : focus_(window.focusWidget()) {
        for (const auto& [id, control] : window.controls().byId) {
            auto* line = qobject_cast<QLineEdit*>(control);
            auto* box = qobject_cast<QPlainTextEdit*>(control);
            const bool editable =
                (line != nullptr && !line->isReadOnly()) || (box != nullptr && !box->isReadOnly());
            // A field that was already disabled stays off the list, or the destructor would enable
            // it.
            if (editable && control->isEnabled()) {
                control->setEnabled(false);
                locked_.push_back(control);
            }
        }
    }
    ~FieldsLockedDuringCommand() {
        for (QWidget* field : locked_) {
            if (field != nullptr) {
                field->setEnabled(true);
            }
        }
        // Comes after the fields are enabled, since a disabled widget cannot take the focus.
        if (focus_ != nullptr && focus_->isVisible()) {
            focus_->setFocus(Qt::OtherFocusReason);
        }
    }
    FieldsLockedDuringCommand(const FieldsLockedDuringCommand&) = delete;
    FieldsLockedDuringCommand& operator=(const FieldsLockedDuringCommand&) = delete;

  private:
    QPointer<QWidget> focus_;
    std::vector<QPointer<QWidget>> locked_;
};

}  // namespace

// command runs on the worker thread, showProgress and stop on the window's, so whatever they share
// is reached from two threads at once.
WindowCommandEnd runWindowCommand(TemplateDialog& window, const std::function<void()>& command,
                                  const std::function<void()>& showProgress,
                                  const std::function<void()>& stop) {
    CommandInput input(window, stop);
    QEventLoop loop;
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    // What a stopped command reaches is not its result: it is not shown.
    QObject::connect(&frames, &QTimer::timeout, &loop, [&showProgress, &input] {
        if (!input.closeAsked()) {
            showProgress();
        }
    });

    // Written by the worker and read only after join(), which orders the two without a lock.
    std::exception_ptr failure;
    std::thread worker([&] {
        // An exception leaving a thread's function would terminate the program, so it is carried
        // over to the caller.
        try {
            command();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so that a command finishing before exec() starts still ends the loop: the call
        // waits in the queue, whereas a direct quit() that early would be lost.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    window.setCommandRunning(true);
    qApp->installEventFilter(&input);
    {
        // The scope gives the fields and the focus back before the window is rejected, while it
        // can still be visible.
        const FieldsLockedDuringCommand locked(window);
        frames.start(frameMilliseconds);
        loop.exec();
        frames.stop();
        // The worker may still be inside invokeMethod when the loop quits, and it refers to locals
        // of this function.
        worker.join();
    }
    qApp->removeEventFilter(&input);
    window.setCommandRunning(false);

    // A close outranks a failure: an exception from a command that was asked to stop is dropped.
    if (input.closeAsked()) {
        window.reject();
        return WindowCommandEnd::closed;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Shows the end state, which the last tick may have missed; a command shorter than one 16 ms
    // frame may get its only call here.
    showProgress();
    return WindowCommandEnd::finished;
}

}  // namespace toolkit
