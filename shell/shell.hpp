// The dialog application shell shared by both programs: the application
// object DialogApp, the main-window behaviour MainDialogShell (icon, About
// entry of the window menu, About box, minimized painting), AboutDialog, and
// the per-program row ShellProgram each program supplies.
#pragma once

#include "shell/about_dialog.hpp"
#include "shell/dialog_app.hpp"
#include "shell/main_dialog_shell.hpp"
#include "shell/minimized_icon.hpp"
#include "shell/shell_program.hpp"
