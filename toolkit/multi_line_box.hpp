#pragma once

#include <QPlainTextEdit>
#include <string>

namespace toolkit {

// The dialog's multi-line text box: no wrap, no scroll bars, and the keys of
// the dialog: Tab and Shift+Tab move the focus, Enter goes to the dialog's
// default button. It never inserts a tab or a line break of its own.
//
// It remembers the text it was last given, so reading it back while the user
// has not typed into it costs a copy, not a conversion of the whole document;
// and a new text that extends the one shown is appended rather than laid out
// again from the start.
class MultiLineBox final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit MultiLineBox(QWidget* parent = nullptr);

    void setText(const std::string& text);
    std::string text() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::string shownText_;
};

}  // namespace toolkit
