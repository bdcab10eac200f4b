#pragma once

#include <QLineEdit>

namespace toolkit {

// The dialog's single-line edit field. Whenever it is not being typed into
// it shows the start of its text, where a number's leading digits are, not
// the tail that the cursor at the end would scroll to; a read-only field
// that Tab selects has its whole text selected from its end back to its
// start, so that it stays in view.
class SingleLineField final : public QLineEdit {
  public:
    explicit SingleLineField(QWidget* parent = nullptr) : QLineEdit(parent) {}

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace toolkit
