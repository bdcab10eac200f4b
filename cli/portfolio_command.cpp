#include "cli/portfolio_command.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "cli/command_line_options.hpp"
#include "cli/usage_failure.hpp"
#include "files/owned_file.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_run.hpp"

namespace cli {

namespace {

// Standard output failed (full disk, closed pipe): nobody reads the rest.
struct OutputFailure {
    int errnoValue;
};

}  // namespace

int runPortfolioCommand(std::string_view program, const quantities::Record& base,
                        const std::string& file, const portfolio::PortfolioMode& mode) {
    std::string lines;
    return runPortfolioCommand(
        program, base, file, mode,
        PortfolioOutput{
            .start = [&] { return portfolio::portfolioCsvHeader(mode); },
            .take =
                [&](const portfolio::PortfolioRow& row, const portfolio::RowResult& result) {
                    lines.clear();
                    portfolio::appendPortfolioCsvLines(lines, mode, row, result);
                    return lines;
                },
            .finish = [] { return std::string(); },
        });
}

int runPortfolioCommand(std::string_view program, const quantities::Record& base,
                        const std::string& file, const portfolio::PortfolioMode& mode,
                        const PortfolioOutput& output) {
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
    portfolio::PortfolioSummary summary;
    // Each row's warnings as brevant-cli --file tells a line's: on standard
    // error, the first ones in full and the rest counted.
    long long warnings = 0;
    try {
        const auto write = [](std::string_view text) {
            if (text.empty()) {
                return;
            }
            errno = 0;
            if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
                throw OutputFailure{errno != 0 ? errno : EIO};
            }
        };
        portfolio::CsvRowReader reader(fromStandardInput ? stdin : opened.file.get());
        summary = portfolio::runPortfolioRows(
            reader, base, mode, [&] { write(output.start()); },
            [&](const portfolio::PortfolioRow& row, const portfolio::RowResult& result) {
                write(output.take(row, result));
            },
            1,
            [&](long long, std::string_view text) {
                if (++warnings <= warningsShown) {
                    warn(program, std::string(text));
                }
            });
        // Totals of a book read only in part would mislead.
        if (summary.problem.empty() && summary.readError == 0) {
            write(output.finish());
        }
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
                                          " rows failed; " + output.failedRows);
    }
    return 0;
}

}  // namespace cli
