/*
 * Writes messages and results for the commands and pairs each kind of failure with its exit
 * status; writeStandardOutput turns the OutputFailure that writeOrStop throws into a message and
 * exitFailure.
 */
#include "cli/command_output.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace cli {

bool writeText(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

void warn(std::string_view program, const std::string& text) {
    writeText(stderr, std::string(program) + ": " + text + "\n");
}

int reportFailure(std::string_view program, const std::string& text) {
    warn(program, text);
    return exitFailure;
}

int usageFailure(std::string_view program, const std::string& text) {
    warn(program, text);
    return exitUsage;
}

void writeOrStop(std::string_view text) {
    // Cleared first, because a value left by an earlier call would otherwise be told as the
    // reason. When the stream fails and errno is still 0, EIO stands in.
    errno = 0;
    if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
        throw OutputFailure{errno != 0 ? errno : EIO};
    }
}

std::string outputFailureMessage(const OutputFailure& failure) {
    return "cannot write standard output: " + std::generic_category().message(failure.errnoValue);
}

int writeStandardOutput(std::string_view program, std::string_view text) {
    try {
        writeOrStop(text);
    } catch (const OutputFailure& failure) {
        return reportFailure(program, outputFailureMessage(failure));
    }
    return EXIT_SUCCESS;
}

}  // namespace cli
