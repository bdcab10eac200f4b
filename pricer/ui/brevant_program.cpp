/*
 * Supplies the shell with this program's own strings and About template.
 */
#include "pricer/ui/brevant_program.hpp"

#include "pricer/ui/pricer_templates.hpp"

namespace {
constexpr toolkit::StringResource brevantStrings[] = {
    {shell::aboutMenuTextId, "&About Brevant..."},
};
}  // namespace

const shell::ShellProgram& brevantProgram() {
    // Built at the first call; later calls return the same object, so callers may keep the
    // reference.
    static const shell::ShellProgram program{.strings = brevantStrings,
                                             .aboutTemplate = brevantAboutTemplate};
    return program;
}
