#pragma once

#include "shell/shell_program.hpp"

// Ondrelle's row of the shell's per-program table.
const shell::ShellProgram& ondrelleProgram();
