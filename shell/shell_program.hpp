#pragma once

#include <span>

#include "toolkit/dialog_template.hpp"
#include "toolkit/program_resources.hpp"

namespace shell {

// The shell's fixed numbers.
inline constexpr int aboutTemplateId = 100;
inline constexpr int aboutMenuTextId = 101;   // string: the window-menu entry
inline constexpr int programIconGroup = 128;  // icon group: the program icon
inline constexpr int aboutCommandId = 16;     // system command of the About entry

// One program's row of the shell's per-program table: its string table
// (string 101 is the About entry's text) and its About box, template 100,
// which carries the caption, size, version line and text block. The main
// dialog is the type DialogApp is instantiated with. The program's icon 128,
// its 32 x 32 image, is compiled into the program with its window library.
struct ShellProgram {
    std::span<const toolkit::StringResource> strings;
    const toolkit::DialogTemplate& aboutTemplate;
};

}  // namespace shell
