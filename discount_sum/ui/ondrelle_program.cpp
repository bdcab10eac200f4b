/*
 * Gives the shell the About entry's text and the About box's template, in a single static built on
 * the first call, so the returned reference stays valid between calls.
 */
#include "discount_sum/ui/ondrelle_program.hpp"

#include "discount_sum/ui/discount_sum_templates.hpp"

namespace {
constexpr toolkit::StringResource ondrelleStrings[] = {
    {shell::aboutMenuTextId, "&About Ondrelle..."},
};
}  // namespace

const shell::ShellProgram& ondrelleProgram() {
    static const shell::ShellProgram program{.strings = ondrelleStrings,
                                             .aboutTemplate = ondrelleAboutTemplate};
    return program;
}
