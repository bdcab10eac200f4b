#include "cli/portfolio_command.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "cli/command_output.hpp"
#include "cli/input_file.hpp"
#include "cli/terminal_progress.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_run.hpp"

namespace cli {

namespace {

// The size of the file behind stream, or a negative number for a pipe, a
// terminal or anything else whose end is not known in advance.
double regularFileSize(std::FILE* stream) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        return -1.0;
    }
    return static_cast<double>(status.st_size);
}

// How much of the file the reader has taken in (read ahead by the stream's
// buffer, which only matters for the smallest files).
double shareRead(std::FILE* stream, double size) {
    if (size <= 0.0) {
        return -1.0;
    }
    const long at = std::ftell(stream);
    return at < 0 ? -1.0 : std::min(1.0, static_cast<double>(at) / size);
}

}  // namespace

int runPortfolioCommand(std::string_view program, const pricer_quantities::Record& base,
                        const std::string& file, const pricer_portfolio::PortfolioMode& mode) {
    std::string lines;
    return runPortfolioCommand(
        program, base, file, mode,
        PortfolioOutput{
            .start = [&] { return pricer_portfolio::portfolioCsvHeader(mode); },
            .take =
                [&](const pricer_portfolio::PortfolioRow& row,
                    const pricer_portfolio::RowResult& result) {
                    lines.clear();
                    pricer_portfolio::appendPortfolioCsvLines(lines, mode, row, result);
                    return lines;
                },
            .finish = [] { return std::string(); },
        });
}

int runPortfolioCommand(std::string_view program, const pricer_quantities::Record& base,
                        const std::string& file, const pricer_portfolio::PortfolioMode& mode,
                        const PortfolioOutput& output) {
    const std::optional<InputFile> input = openInput(program, file);
    if (!input) {
        return exitFailure;
    }
    const std::string& name = input->name;
    pricer_portfolio::PortfolioSummary summary;
    // Each row's warnings as brevant-cli --file tells a line's: on standard
    // error, the first ones in full and the rest counted.
    long long warnings = 0;
    // On a terminal: the rows done and, for a regular file, the time left.
    TerminalProgress progress;
    const double size = regularFileSize(input->stream);
    const auto write = [&](const std::string& text) {
        if (!text.empty()) {
            progress.clear();
            writeOrStop(text);
        }
    };
    try {
        pricer_portfolio::CsvRowReader reader(input->stream);
        summary = pricer_portfolio::runPortfolioRows(
            reader, base, mode, [&] { write(output.start()); },
            [&](const pricer_portfolio::PortfolioRow& row,
                const pricer_portfolio::RowResult& result) {
                write(output.take(row, result));
                progress.showRowsDone(row.number, shareRead(input->stream, size));
            },
            1,
            [&](long long, std::string_view text) {
                if (++warnings <= warningsShown) {
                    progress.clear();
                    warn(program, std::string(text));
                }
            });
        // Totals of a book read only in part would mislead.
        if (summary.problem.empty() && summary.readError == 0) {
            write(output.finish());
        }
    } catch (const OutputFailure& failure) {
        progress.clear();
        return reportFailure(program, outputFailureMessage(failure));
    }
    progress.clear();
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
