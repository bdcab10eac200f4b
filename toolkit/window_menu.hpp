#pragma once

#include <QString>
#include <vector>

namespace toolkit {

// The window's system menu as a list of entries. On this platform it opens
// on a right-click on the dialog's background and on the Menu key; it starts
// with the platform entries the dialog supports and takes what its owner
// appends. Choosing an entry sends its id as a system command.
struct WindowMenuEntry {
    int id = 0;  // 0 for a separator
    QString text;
    bool isSeparator() const { return id == 0; }
};

class WindowMenu {
  public:
    explicit WindowMenu(bool withMinimize);

    void appendSeparator();
    void appendItem(int commandId, const QString& text);
    const std::vector<WindowMenuEntry>& entries() const { return entries_; }

  private:
    std::vector<WindowMenuEntry> entries_;
};

}  // namespace toolkit
