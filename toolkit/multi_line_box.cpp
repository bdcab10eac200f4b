#include "toolkit/multi_line_box.hpp"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <string_view>

namespace toolkit {

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Undo history of a megabyte report is memory nobody asked for.
    setUndoRedoEnabled(false);
}

void MultiLineBox::setText(const std::string& text) {
    QTextDocument* document = this->document();
    const bool extendsShown = !document->isModified() && text.size() >= shownText_.size() &&
                              std::string_view(text).substr(0, shownText_.size()) == shownText_;
    if (extendsShown) {
        if (text.size() > shownText_.size()) {
            QTextCursor end(document);
            end.movePosition(QTextCursor::End);
            // One edit: the layout hears of the new lines once, not line by line.
            end.beginEditBlock();
            end.insertText(QString::fromStdString(text.substr(shownText_.size())));
            end.endEditBlock();
        }
    } else {
        setPlainText(QString::fromStdString(text));
    }
    shownText_ = text;
    document->setModified(false);
}

std::string MultiLineBox::text() const {
    if (!document()->isModified()) {
        return shownText_;
    }
    return toPlainText().toStdString();
}

void MultiLineBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Left to the dialog: the default button, or the next tab stop.
            event->ignore();
            return;
        default:
            QPlainTextEdit::keyPressEvent(event);
    }
}

}  // namespace toolkit
