/*
 * Keeps one process-wide pointer to the notifier in use, which starts at a static message box and
 * is never null.
 */
#include "toolkit/message_notifier.hpp"

#include <QMessageBox>
#include <QWidget>

namespace toolkit {

namespace {

class MessageBoxNotifier final : public MessageNotifier {
  public:
    void notify(QWidget* window, const QString& message) override {
        const QString caption = window != nullptr ? window->windowTitle() : QString();
        QMessageBox::warning(window, caption, message);
    }
};

MessageBoxNotifier messageBoxNotifier;
MessageNotifier* current = &messageBoxNotifier;

}  // namespace

MessageNotifier& messageNotifier() {
    return *current;
}

// The replacement must stay alive until another call takes its place.
void setMessageNotifier(MessageNotifier* notifier) {
    current = notifier != nullptr ? notifier : &messageBoxNotifier;
}

}  // namespace toolkit
