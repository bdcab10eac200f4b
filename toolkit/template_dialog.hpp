#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "toolkit/dialog_builder.hpp"
#include "toolkit/field_map.hpp"
#include "toolkit/window_menu.hpp"

namespace toolkit {

class FieldTip;

// The toolkit's modal dialog: built from a template, exchanging its members
// with its controls along a field map, with a window menu whose entries are
// dispatched as system commands.
//
// Events come to the virtual handlers below, on the window's thread:
// onInitDialog once when the dialog first opens; onCommand for push buttons
// (ok and cancel close the dialog unless overridden); onFieldChanged for
// edits of the fields' text, except while the dialog writes its own fields;
// onSystemCommand for the window menu's entries.
//
// A centred template is centred on its screen's work area when it first
// opens: its client area at once, then, once only, its frame as soon as the
// window manager has framed it. After that the window stays wherever it is
// moved.
class TemplateDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~TemplateDialog() override;

    QWidget* control(int id) const { return controls_.control(id); }
    const DialogControls& controls() const { return controls_; }

    // The menu in the form that may be changed; shown by openWindowMenu.
    WindowMenu& windowMenu() { return windowMenu_; }
    void openWindowMenu(const QPoint& globalPosition);

    // Every system command comes through here, whatever sent it.
    void dispatchSystemCommand(int id);

    // The balloon that says a field must hold a number.
    const FieldTip& fieldTip() const { return *fieldTip_; }

    // Re-reads every field into its member; false when some number field
    // did not hold a number (the user has been told, next to that field).
    bool readAllFields();
    // Writes every member into its field. The change notifications that this
    // causes are held back.
    void showRecord();

    // While a command runs (runWindowCommand), the window menu offers only
    // its Close command.
    void setCommandRunning(bool running) { commandRunning_ = running; }

    // The message for a field that does not hold a number.
    static QString notANumberMessage();

  protected:
    void setFieldMap(std::vector<FieldLink> links) { fieldLinks_ = std::move(links); }

    // The base shows the record and returns true: focus to the first tab stop.
    virtual bool onInitDialog();
    virtual void onCommand(int id);
    virtual void onFieldChanged(int id);
    // The base does the platform's default handling.
    virtual void onSystemCommand(int id);
    void defaultSystemCommand(int id);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

  private:
    void controlTextChanged(int id);
    void guarded(const std::function<void()>& handler);
    QMargins frameMarginsNow() const;
    void centreOnScreen();

    // First: event() reads them, and building the controls already sends
    // the window events.
    const bool centred_;
    bool awaitingFrame_ = false;
    ControlEvents events_;
    DialogControls controls_;
    std::vector<FieldLink> fieldLinks_;
    WindowMenu windowMenu_;
    FieldTip* fieldTip_;
    int writingFields_ = 0;
    bool initialised_ = false;
    bool commandRunning_ = false;
};

}  // namespace toolkit
