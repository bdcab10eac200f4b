#pragma once

#include "shell/shell_program.hpp"

// Brevant's row of the shell's per-program table.
const shell::ShellProgram& brevantProgram();
