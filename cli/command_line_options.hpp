#pragma once

// The command-line front ends' options: "--name V" or "--name=V" for an
// option with a value, "--name" alone for a flag, taken in the order given,
// so a flag acts where it stands. --help and --version are always there.
// Numbers are read in the C locale whatever the environment says.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_output.hpp"

namespace cli {

struct CommandLineOption {
    std::string_view name;       // with its dashes: "--rho"
    std::string_view valueName;  // "V", "PATH"; empty for a flag
    std::string_view help;       // one line for --help
    // Takes the value (empty for a flag); false when it is not acceptable.
    std::function<bool(std::string_view)> take;
};

// An option whose value is a number stored into target.
CommandLineOption numberOption(std::string_view name, std::string_view help, double& target);

// An option whose value is any text (a path, "-"); given at all, it is set.
CommandLineOption textOption(std::string_view name, std::string_view valueName,
                             std::string_view help, std::optional<std::string>& target);

// A flag that runs act where it stands.
CommandLineOption flagOption(std::string_view name, std::string_view help,
                             std::function<void()> act);

struct CommandLineParse {
    enum class Outcome { run, help, version, usageError };
    Outcome outcome = Outcome::run;
    std::string message;  // for usageError: one line naming the option, with "\n"
};

// Walks arguments (without the program's name) against options.
CommandLineParse parseCommandLine(std::string_view program, std::span<const char* const> arguments,
                                  std::span<const CommandLineOption> options);

// The --help text: synopsis, then one line per option.
std::string usageText(std::string_view program, std::string_view purpose,
                      std::span<const CommandLineOption> options);

// Parses the command line and answers what needs no run: a usage error (its
// message on standard error), --help and --version. Returns the program's
// exit status then, and nothing when the program should run.
std::optional<int> settleCommandLine(std::string_view program, std::string_view purpose, int argc,
                                     char** argv, std::span<const CommandLineOption> options);

}  // namespace cli
