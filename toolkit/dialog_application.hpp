#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace toolkit {

// The toolkit's application object: a start-up hook that the program's run
// calls once, a reference to the main window, and a command map for the
// commands that no window handles.
class DialogApplication : public QApplication {
    Q_OBJECT
  public:
    DialogApplication(int& argc, char** argv);

    static DialogApplication* instance();

    // Calls initInstance once; when it returns true, runs the event loop
    // until the last window closes. Returns the exit status.
    int run();

    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    // True when some entry of the command map handled it.
    bool dispatchCommand(int id);

  protected:
    // The base start-up; true asks run for an event loop of its own.
    virtual bool initInstance();
    // The base command map is empty.
    virtual bool onCommand(int id);

  private:
    QPointer<QWidget> mainWindow_;
};

}  // namespace toolkit
