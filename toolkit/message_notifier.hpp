#pragma once

#include <QString>

class QWidget;

namespace toolkit {

// Where the windows' message boxes go. The default shows a modal warning box
// over the window; tests put in one of their own so that nothing blocks.
class MessageNotifier {
  public:
    virtual void notify(QWidget* window, const QString& message) = 0;

  protected:
    ~MessageNotifier() = default;
};

MessageNotifier& messageNotifier();

// nullptr puts the default back. The notifier is borrowed.
void setMessageNotifier(MessageNotifier* notifier);

}  // namespace toolkit
