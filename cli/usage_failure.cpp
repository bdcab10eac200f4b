/*
 * Writes messages to standard error behind the program's name; the failure form also hands back
 * the status to exit with.
 */
#include "cli/usage_failure.hpp"

#include <cstdio>

#include "cli/command_line_options.hpp"

namespace cli {

int usageFailure(std::string_view program, const std::string& text) {
    writeText(stderr, std::string(program) + ": " + text + "\n");
    return exitUsage;
}

void warn(std::string_view program, const std::string& text) {
    writeText(stderr, std::string(program) + ": " + text + "\n");
}

}  // namespace cli
