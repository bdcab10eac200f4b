/*
 * Gives a template-built dialog its program icon, About entry and minimized picture. onInitDialog
 * adds the menu entry, whose command comes back through onSystemCommand and opens the modal box;
 * other commands and normal painting go on to the base class.
 */
#include "shell/main_dialog_shell.hpp"

#include <QPainter>

#include "shell/about_dialog.hpp"
#include "shell/minimized_icon.hpp"
#include "toolkit/system_command.hpp"

namespace shell {

// The program row is kept by reference and must outlive the dialog.
MainDialogShell::MainDialogShell(const toolkit::DialogTemplate& dialogTemplate,
                                 const ShellProgram& program, QWidget* parent)
    : TemplateDialog(dialogTemplate, parent),
      icon_(toolkit::loadIcon(programIconGroup)),
      program_(program) {}

bool MainDialogShell::onInitDialog() {
    TemplateDialog::onInitDialog();
    const std::optional<QString> aboutText = toolkit::loadString(program_.strings, aboutMenuTextId);
    if (aboutText && !aboutText->isEmpty()) {
        windowMenu().appendSeparator();
        windowMenu().appendItem(aboutCommandId, *aboutText);
    }
    // One image serves as big and small icon; the platform scales the small one.
    setWindowIcon(icon_);
    return true;
}

void MainDialogShell::onSystemCommand(int id) {
    // Masked first, so ids that differ from 16 only in bits outside the mask open the box too.
    if ((id & toolkit::SystemCommand::mask) == aboutCommandId) {
        openAboutBox();
    } else {
        TemplateDialog::onSystemCommand(id);
    }
}

void MainDialogShell::openAboutBox() {
    AboutDialog about(program_, this);
    about.exec();
}

void MainDialogShell::paintEvent(QPaintEvent* event) {
    if (!isMinimized()) {
        TemplateDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.eraseRect(rect());
    const QSize iconSize = toolkit::standardIconSize();
    // For a 160 x 30 client area and a 32 x 32 icon the origin is (64, 0).
    const IconOrigin origin =
        minimizedIconOrigin(width(), height(), iconSize.width(), iconSize.height());
    icon_.paint(&painter, QRect(QPoint(origin.x, origin.y), iconSize));
}

}  // namespace shell
