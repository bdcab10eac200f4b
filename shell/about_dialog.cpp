/*
 * Builds the dialog wholly from the program's own About template.
 */
#include "shell/about_dialog.hpp"

namespace shell {

AboutDialog::AboutDialog(const ShellProgram& program, QWidget* parent)
    : toolkit::TemplateDialog(program.aboutTemplate, parent) {}

}  // namespace shell
