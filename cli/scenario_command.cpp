/*
 * Applies a file of stress scenarios to one record or to each row of a book. runScenarioCommand
 * first refuses option combinations that cannot work, then reads the scenarios and folds them into
 * a portfolio mode. That mode is valued directly for a single record or handed to
 * runPortfolioCommand for a book. With totals, the rows are summed and only the sums are printed.
 */
#include "cli/scenario_command.hpp"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "cli/command_output.hpp"
#include "cli/input_file.hpp"
#include "cli/portfolio_command.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/csv_text.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_row.hpp"
#include "pricer/scenarios/scenarios.hpp"

namespace cli {

// Both options keep references into request, which must therefore outlive the parsing of the
// command line.
void appendScenarioOptions(std::vector<CommandLineOption>& options, ScenarioRequest& request) {
    options.push_back(textOption(
        "--scenarios", "FILE",
        "CSV of stress scenarios (- for standard input): a scenario column and record fields, "
        "each cell +v or -v (add), *v (multiply) or =v (set); prints each scenario's bond_price "
        "(or --risk row) and pnl, for the record or each row of --portfolio",
        request.scenarios));
    options.push_back(
        flagOption("--totals",
                   "with --portfolio and --scenarios: the book's pnl by scenario, summed over "
                   "the rows that valued",
                   [&request] { request.totals = true; }));
}

namespace {

// The scenario file's scenarios, or the failure told.
std::optional<std::vector<pricer_scenarios::Scenario>> readScenarioFile(std::string_view program,
                                                                        const std::string& file) {
    // An empty result means that the failure has already been reported; the caller only has to
    // return the failing status.
    const std::optional<InputFile> input = openInput(program, file);
    if (!input) {
        return std::nullopt;
    }
    pricer_portfolio::CsvRowReader reader(input->stream);
    pricer_scenarios::ScenarioFile read = pricer_scenarios::readScenarios(reader);
    // A read error is told ahead of a problem with the content, since a file that broke off may
    // also look malformed.
    if (read.readError != 0) {
        reportFailure(program, "cannot read " + input->name + ": " +
                                   std::generic_category().message(read.readError));
        return std::nullopt;
    }
    if (!read.problem.empty()) {
        reportFailure(program, input->name + ": " + read.problem);
        return std::nullopt;
    }
    // A member of a local is not moved by a plain return, so without std::move the whole vector
    // would be copied.
    return std::move(read.scenarios);
}

// One record: "scenario,<figures>,pnl", failures told on standard error.
int runOnRecord(std::string_view program, const pricer_quantities::Record& record,
                const pricer_portfolio::PortfolioMode& mode) {
    const pricer_scenarios::RecordScenarios found =
        pricer_scenarios::valueRecordScenarios(mode, record);
    for (const std::string& message : found.warnings) {
        warn(program, message);
    }
    // An error ends the run without any CSV, whereas the failures below still leave a CSV to
    // print.
    if (!found.error.empty()) {
        return reportFailure(program, found.error);
    }
    for (const std::string& failure : found.failures) {
        warn(program, failure);
    }
    const int status = writeStandardOutput(program, found.csv);
    // The CSV is written even when some scenarios failed, but the status then tells of the failure
    // whatever the write returned.
    return found.failures.empty() ? status : exitFailure;
}

}  // namespace

int runScenarioCommand(std::string_view program, const pricer_quantities::Record& record,
                       const ScenarioRequest& request, const std::optional<std::string>& portfolio,
                       const pricer_portfolio::PortfolioMode& figures) {
    // requested() is true for either option, so a request without a scenario file can only come
    // from --totals alone.
    if (!request.scenarios) {
        return usageFailure(program, "--totals needs --scenarios FILE");
    }
    if (request.totals && !portfolio) {
        return usageFailure(program, "--totals needs --portfolio BOOK");
    }
    // Standard input can be read through only once, so the two files cannot share it.
    if (portfolio && *portfolio == "-" && *request.scenarios == "-") {
        return usageFailure(program, "--portfolio and --scenarios cannot both read standard input");
    }
    std::optional<std::vector<pricer_scenarios::Scenario>> read =
        readScenarioFile(program, *request.scenarios);
    if (!read) {
        return exitFailure;
    }
    // Must be built before the next statement, which moves the scenarios out of read.
    pricer_scenarios::ScenarioTotals totals(*read);
    const pricer_portfolio::PortfolioMode mode =
        pricer_scenarios::scenarioMode(figures, std::move(*read));
    // From here on, --totals implies a book, as checked above. For a book, the record becomes the
    // base its rows are run with.
    if (!portfolio) {
        return runOnRecord(program, record, mode);
    }
    if (!request.totals) {
        return runPortfolioCommand(program, record, *portfolio, mode);
    }
    // Each row's result is added to the totals and gives no text of its own; the only text comes
    // from finish. The lambdas hold totals by reference, so it must live until this call returns.
    return runPortfolioCommand(
        program, record, *portfolio, mode,
        PortfolioOutput{
            .start = [] { return std::string(); },
            .take =
                [&](const pricer_portfolio::PortfolioRow&,
                    const pricer_portfolio::RowResult& result) {
                    totals.add(result);
                    return std::string();
                },
            .finish = [&] { return pricer_scenarios::totalsCsv(totals.totals()); },
            .failedRows = "each scenario's failed column counts them",
        });
}

}  // namespace cli
