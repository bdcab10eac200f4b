#pragma once

#include <QIcon>

#include "shell/shell_program.hpp"
#include "toolkit/template_dialog.hpp"

namespace shell {

// What both programs' main dialogs carry: the program icon (loaded once at
// construction, never released), the About entry of the window menu, the
// About box on system commands 16 to 31, and the icon drawn while minimized.
class MainDialogShell : public toolkit::TemplateDialog {
    Q_OBJECT
  public:
    MainDialogShell(const toolkit::DialogTemplate& dialogTemplate, const ShellProgram& program,
                    QWidget* parent = nullptr);

    const QIcon& programIcon() const { return icon_; }
    // The picture shown while the minimized window is dragged.
    const QIcon& queryDragIcon() const { return icon_; }

  protected:
    // The base initialisation first (it shows the record), then the menu
    // entry and the icons.
    bool onInitDialog() override;
    void onSystemCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void openAboutBox();

    QIcon icon_;
    const ShellProgram& program_;
};

}  // namespace shell
