#include "cli/portfolio_command.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "cli/command_line_options.hpp"
#include "cli/usage_failure.hpp"
#include "files/owned_file.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/portfolio_run.hpp"

namespace cli {

namespace {

// Standard output failed (full disk, closed pipe): nobody reads the rest.
struct OutputFailure {
    int errnoValue;
};

}  // namespace

int runPortfolioCommand(std::string_view program, const pricer_quantities::Record& base,
                        const std::string& file, const pricer_portfolio::PortfolioMode& mode) {
    const bool fromStandardInput = file == "-";
    files::OpenedFile opened;
    if (!fromStandardInput) {
        opened = files::openFile(file, "r");
        if (!opened.file) {
            return reportFailure(program, "cannot read " +
                                              number_text::inQuotes(opened.error->path.string()) +
                                              ": " + opened.error->reason);
        }
    }
    const std::string name = fromStandardInput
                                 ? "standard input"
                                 : number_text::inQuotes(files::fileError(file, 0).path.string());
    pricer_portfolio::PortfolioSummary summary;
    // Each row's warnings as brevant-cli --file tells a line's: on standard
    // error, the first ones in full and the rest counted.
    long long warnings = 0;
    try {
        summary = pricer_portfolio::runPortfolio(
            fromStandardInput ? stdin : opened.file.get(), base, mode,
            [](std::string_view text) {
                errno = 0;
                if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
                    throw OutputFailure{errno != 0 ? errno : EIO};
                }
            },
            1,
            [&](long long, std::string_view text) {
                if (++warnings <= warningsShown) {
                    warn(program, std::string(text));
                }
            });
    } catch (const OutputFailure& failure) {
        return reportFailure(program, "cannot write standard output: " +
                                          std::generic_category().message(failure.errnoValue));
    }
    if (warnings > warningsShown) {
        warn(program,
             number_text::wholeNumberText(warnings - warningsShown) + " more warnings not shown");
    }
    if (!summary.problem.empty()) {
        return reportFailure(program, name + ": " + summary.problem);
    }
    if (summary.readError != 0) {
        return reportFailure(program, "cannot read " + name + ": " +
                                          std::generic_category().message(summary.readError));
    }
    if (summary.failedRows > 0) {
        return reportFailure(program, number_text::wholeNumberText(summary.failedRows) + " of " +
                                          number_text::wholeNumberText(summary.rows) +
                                          " rows failed; their messages are in the error column");
    }
    return 0;
}

}  // namespace cli
