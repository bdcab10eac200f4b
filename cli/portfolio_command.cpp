/*
 * Runs a portfolio from an opened input to standard output and turns the outcome into an exit
 * status. The rows are written while runPortfolio works, so a failure told afterwards can follow
 * output already printed. Warnings arrive through a callback, and the summary returned at the end
 * decides between success and the three kinds of failure.
 */
#include "cli/portfolio_command.hpp"

#include <system_error>

#include "cli/command_output.hpp"
#include "cli/input_file.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/portfolio_run.hpp"

namespace cli {

int runPortfolioCommand(std::string_view program, const pricer_quantities::Record& base,
                        const std::string& file, const pricer_portfolio::PortfolioMode& mode) {
    const std::optional<InputFile> input = openInput(program, file);
    if (!input) {
        return exitFailure;
    }
    const std::string& name = input->name;
    pricer_portfolio::PortfolioSummary summary;
    // Each row's warnings as brevant-cli --file tells a line's: on standard
    // error, the first ones in full and the rest counted.
    long long warnings = 0;
    try {
        summary = pricer_portfolio::runPortfolio(input->stream, base, mode, writeOrStop, 1,
                                                 [&](long long, std::string_view text) {
                                                     // Counts each warning, shown or not, so that the
                                                     // rest can be told later: three more than
                                                     // warningsShown gives "3 more warnings not shown".
                                                     if (++warnings <= warningsShown) {
                                                         warn(program, std::string(text));
                                                     }
                                                 });
    } catch (const OutputFailure& failure) {
        // Once the output has failed, the run ends here; the summary was not assigned and is not
        // looked at.
        return reportFailure(program, outputFailureMessage(failure));
    }
    if (warnings > warningsShown) {
        warn(program,
             number_text::wholeNumberText(warnings - warningsShown) + " more warnings not shown");
    }
    // The first failure that applies is the only one reported: a problem with the content, then a
    // read error, then failed rows.
    if (!summary.problem.empty()) {
        return reportFailure(program, name + ": " + summary.problem);
    }
    if (summary.readError != 0) {
        // readError is an errno value, which generic_category turns into the system's text.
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
