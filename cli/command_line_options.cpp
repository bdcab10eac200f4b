/*
 * Describes options as data, each with a callback that stores its value, and reads, lists and
 * settles a command line against them. settleCommandLine covers the whole path: parseCommandLine
 * walks the arguments and calls the callback of each option it meets, and the outcome either
 * prints something and yields an exit status or lets the program go on. Callbacks act during the
 * walk, so after an error the values of earlier options are already stored.
 */
#include "cli/command_line_options.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "version/program_version.hpp"

namespace cli {

namespace {

using number_text::inQuotes;

std::string usageError(std::string_view program, std::string_view text) {
    return std::string(program) + ": " + std::string(text) + "\n";
}

// The pointer leads into the caller's span, so it lives no longer than that, and is null when no
// name matches. With a repeated name the first option is found.
const CommandLineOption* findOption(std::span<const CommandLineOption> options,
                                    std::string_view name) {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const CommandLineOption& o) { return o.name == name; });
    return found == options.end() ? nullptr : &*found;
}

// Whether argument is one of options, or --help or --version, alone or with
// "=VALUE".
bool namesAnOption(std::span<const CommandLineOption> options, std::string_view argument) {
    // Without a '=' find gives npos, and substr then takes the whole argument; "--T=5" gives
    // "--T".
    const std::string_view name = argument.substr(0, argument.find('='));
    return name == "--help" || name == "--version" ||
           (name.starts_with("--") && findOption(options, name) != nullptr);
}

}  // namespace

// The callback keeps a reference to target, which must outlive the option. Text that is no number
// leaves target as it was and returns false, which parseCommandLine turns into the message.
CommandLineOption numberOption(std::string_view name, std::string_view help, double& target) {
    return CommandLineOption{
        .name = name, .valueName = "V", .help = help, .take = [&target](std::string_view value) {
            const auto number = number_text::parseFieldNumber(value);
            if (number) {
                target = *number;
            }
            return number.has_value();
        }};
}

// Accepts whatever text comes, an empty one too, and a repeated option overwrites the earlier
// value. The text is copied into target, so it does not depend on the argument's storage.
CommandLineOption textOption(std::string_view name, std::string_view valueName,
                             std::string_view help, std::optional<std::string>& target) {
    return CommandLineOption{.name = name,
                             .valueName = valueName,
                             .help = help,
                             .take = [&target](std::string_view value) {
                                 target = std::string(value);
                                 return true;
                             }};
}

// The empty valueName is what marks a flag: parseCommandLine then refuses a value, and usageText
// prints the name alone.
CommandLineOption flagOption(std::string_view name, std::string_view help,
                             std::function<void()> act) {
    return CommandLineOption{.name = name,
                             .valueName = {},
                             .help = help,
                             .take = [act = std::move(act)](std::string_view) {
                                 act();
                                 return true;
                             }};
}

// Works from left to right and stops at the first problem or at --help or --version. With a bad
// value ahead of --help, the error is what comes back.
CommandLineParse parseCommandLine(std::string_view program, std::span<const char* const> arguments,
                                  std::span<const CommandLineOption> options) {
    using Outcome = CommandLineParse::Outcome;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        const auto equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const bool valueAttached = equals != std::string_view::npos;
        // Tested before the program's own options, so an option of the same name would never be
        // reached.
        if (name == "--help" || name == "--version") {
            if (valueAttached) {
                return {Outcome::usageError,
                        usageError(program, std::string(name) + " takes no value")};
            }
            return {name == "--help" ? Outcome::help : Outcome::version, {}};
        }
        // An argument that does not start with "--" is unknown as well: there are no positional
        // arguments.
        const CommandLineOption* option =
            name.starts_with("--") ? findOption(options, name) : nullptr;
        if (option == nullptr) {
            return {Outcome::usageError,
                    usageError(program, "unknown option " + inQuotes(argument) + " (try --help)")};
        }
        if (option->valueName.empty()) {
            if (valueAttached) {
                return {Outcome::usageError,
                        usageError(program, std::string(name) + " takes no value")};
            }
            option->take({});
            continue;
        }
        std::string_view value;
        if (valueAttached) {
            // Splits at the first '=' only, so "--from=A=5" gives the value "A=5". In "--file="
            // the value is empty but counts as given, and the next argument is left alone.
            value = argument.substr(equals + 1);
        } else if (at + 1 < arguments.size() && !namesAnOption(options, arguments[at + 1])) {
            // The next argument is the value even when it starts with a dash
            // ("--rho -0.3"), unless it is one of the options: then the
            // value was left out ("--term-structure --T 1").
            value = arguments[++at];
        } else {
            return {Outcome::usageError, usageError(program, std::string(name) + " needs a value " +
                                                                 std::string(option->valueName))};
        }
        // A callback that returns false gets this wording whatever its reason, so it suits only
        // options that take numbers.
        if (!option->take(value)) {
            return {Outcome::usageError,
                    usageError(program,
                               std::string(name) + ": " + inQuotes(value) + " is not a number")};
        }
    }
    return {Outcome::run, {}};
}

std::string usageText(std::string_view program, std::string_view purpose,
                      std::span<const CommandLineOption> options) {
    std::string text = "Usage: ";
    text += program;
    text += " [OPTION]...\n";
    text += purpose;
    text += "\n\nOptions (also as --name=VALUE):\n";
    // The built-in two are listed after the program's own.
    struct Row {
        std::string head;
        std::string_view help;
    };
    std::vector<Row> rows;
    for (const auto& option : options) {
        Row row{.head = "  ", .help = option.help};
        row.head += option.name;
        if (!option.valueName.empty()) {
            row.head += ' ';
            row.head += option.valueName;
        }
        rows.push_back(std::move(row));
    }
    rows.push_back(Row{.head = "  --help", .help = "show this text and exit"});
    rows.push_back(Row{.head = "  --version", .help = "show the version and exit"});
    // The widest head has to be known before the first row is written, hence the two passes over
    // rows.
    std::size_t width = 0;
    for (const auto& row : rows) {
        width = std::max(width, row.head.size());
    }
    for (const auto& row : rows) {
        text += row.head;
        // The widest head is followed by two spaces and shorter ones by more: at a width of 20, "
        // --file PATH" with its 13 characters gets 9.
        text.append(width - row.head.size() + 2, ' ');
        text += row.help;
        text += '\n';
    }
    return text;
}

// Gives an exit status when the run should end, or nothing when the program should go on.
std::optional<int> settleCommandLine(std::string_view program, std::string_view purpose, int argc,
                                     char** argv, std::span<const CommandLineOption> options) {
    // Skips argv[0], the program's own name, so argc must be at least 1.
    const auto parse = parseCommandLine(
        program, std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)),
        options);
    switch (parse.outcome) {
        case CommandLineParse::Outcome::usageError:
            writeText(stderr, parse.message);
            return exitUsage;
        case CommandLineParse::Outcome::help:
            // The text that was asked for goes to standard output, and a failed write shows in the
            // status returned.
            return writeStandardOutput(program, usageText(program, purpose, options));
        case CommandLineParse::Outcome::version:
            return writeStandardOutput(program,
                                       std::string(program) + " " + programVersionText + "\n");
        case CommandLineParse::Outcome::run:
            break;
    }
    return std::nullopt;
}

}  // namespace cli
