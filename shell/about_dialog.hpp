#pragma once

#include "shell/shell_program.hpp"
#include "toolkit/template_dialog.hpp"

namespace shell {

// The About box, built from the program's template 100. No members, no data
// exchange: OK, Escape and its Close command close it.
class AboutDialog final : public toolkit::TemplateDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(const ShellProgram& program, QWidget* parent = nullptr);
};

}  // namespace shell
