#include "pricer/ui/brevant_program.hpp"

#include "pricer/ui/pricer_templates.hpp"

namespace {
constexpr StringResource brevantStrings[] = {
    {aboutMenuTextId, "&About Brevant..."},
};
}  // namespace

const ShellProgram& brevantProgram() {
    static const ShellProgram program{.strings = brevantStrings,
                                      .aboutTemplate = brevantAboutTemplate};
    return program;
}
