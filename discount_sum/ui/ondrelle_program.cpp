#include "discount_sum/ui/ondrelle_program.hpp"

#include "discount_sum/ui/discount_sum_templates.hpp"

namespace {
constexpr StringResource ondrelleStrings[] = {
    {aboutMenuTextId, "&About Ondrelle..."},
};
}  // namespace

const ShellProgram& ondrelleProgram() {
    static const ShellProgram program{.strings = ondrelleStrings,
                                      .aboutTemplate = ondrelleAboutTemplate};
    return program;
}
