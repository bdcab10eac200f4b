#include "toolkit/single_line_field.hpp"

#include <QFocusEvent>

namespace toolkit {

void SingleLineField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isReadOnly() && hasSelectedText() && selectedText() == text()) {
        const int length = static_cast<int>(text().size());
        setSelection(length, -length);
    }
}

void SingleLineField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu or a balloon over the field takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason) {
        setCursorPosition(0);
    }
}

}  // namespace toolkit
