#pragma once

// What both command lines write: their exit statuses, a program's messages
// on standard error, and standard output written whole or not at all.

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

// Exit statuses of both programs: 1 for a failed run, 2 for a bad command line.
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

// Warnings of a run over a file (a batch, a portfolio) beyond this many are
// only counted.
inline constexpr long long warningsShown = 100;

// Writes text whole; false when the stream failed.
bool writeText(std::FILE* stream, std::string_view text);

// "<program>: <text>" on standard error, as a warning.
void warn(std::string_view program, const std::string& text);

// "<program>: <text>" on standard error; returns exitFailure.
int reportFailure(std::string_view program, const std::string& text);

// "<program>: <text>" on standard error; returns exitUsage.
int usageFailure(std::string_view program, const std::string& text);

// Writes text whole to standard output and flushes it: EXIT_SUCCESS, or
// the failure told on standard error and exitFailure.
int writeStandardOutput(std::string_view program, std::string_view text);

// Standard output failed (full disk, closed pipe) in a run that writes as
// it goes: nobody reads the rest, so writeOrStop throws this to end it.
struct OutputFailure {
    int errnoValue;
};

// Writes text whole to standard output and flushes it, so each piece leaves
// at once, also into a pipe; throws OutputFailure when it cannot.
void writeOrStop(std::string_view text);

// "cannot write standard output: <the system's words>".
[[nodiscard]] std::string outputFailureMessage(const OutputFailure& failure);

}  // namespace cli
