#include "shell/about_dialog.hpp"

AboutDialog::AboutDialog(const ShellProgram& program, QWidget* parent)
    : TemplateDialog(program.aboutTemplate, parent) {}
