#include "cli/scenario_command.hpp"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "cli/portfolio_command.hpp"
#include "cli/usage_failure.hpp"
#include "files/owned_file.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/csv_text.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_row.hpp"
#include "pricer/scenarios/scenarios.hpp"

namespace cli {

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
    const bool fromStandardInput = file == "-";
    files::OpenedFile opened;
    if (!fromStandardInput) {
        opened = files::openFile(file, "r");
        if (!opened.file) {
            reportFailure(program, "cannot read " +
                                       number_text::inQuotes(opened.error->path.string()) + ": " +
                                       opened.error->reason);
            return std::nullopt;
        }
    }
    const std::string name = fromStandardInput
                                 ? "standard input"
                                 : number_text::inQuotes(files::fileError(file, 0).path.string());
    portfolio::CsvRowReader reader(fromStandardInput ? stdin : opened.file.get());
    pricer_scenarios::ScenarioFile read = pricer_scenarios::readScenarios(reader);
    if (read.readError != 0) {
        reportFailure(program, "cannot read " + name + ": " +
                                   std::generic_category().message(read.readError));
        return std::nullopt;
    }
    if (!read.problem.empty()) {
        reportFailure(program, name + ": " + read.problem);
        return std::nullopt;
    }
    return std::move(read.scenarios);
}

// One record: "scenario,<figures>,pnl", failures told on standard error.
int runOnRecord(std::string_view program, const quantities::Record& record,
                const portfolio::PortfolioMode& mode) {
    const portfolio::PortfolioRow row{.number = 1,
                                      .id = "1",
                                      .record = record,
                                      .quotes = {},
                                      .notional = portfolio::defaultNotional,
                                      .problem = {}};
    const portfolio::RowResult result = mode.valueRow(row);
    for (const portfolio::RowWarning& warning : result.warnings) {
        warn(program, warning.message);
    }
    if (!result.error.empty()) {
        return reportFailure(program, result.error);
    }
    std::vector<portfolio::OutputCell> header(mode.columns.begin(), mode.columns.end());
    std::string csv;
    portfolio::appendCsvLine(csv, header);
    bool failed = false;
    for (std::size_t k = 0; k < result.lines.size(); ++k) {
        portfolio::appendCsvLine(csv, result.lines[k]);
        if (k < result.lineErrors.size() && !result.lineErrors[k].empty()) {
            warn(program, "scenario " + std::get<std::string>(result.lines[k][0]) + ": " +
                              result.lineErrors[k]);
            failed = true;
        }
    }
    const int status = writeStandardOutput(program, csv);
    return failed ? exitFailure : status;
}

}  // namespace

int runScenarioCommand(std::string_view program, const quantities::Record& record,
                       const ScenarioRequest& request, const std::optional<std::string>& portfolio,
                       const portfolio::PortfolioMode& figures) {
    if (!request.scenarios) {
        return usageFailure(program, "--totals needs --scenarios FILE");
    }
    if (request.totals && !portfolio) {
        return usageFailure(program, "--totals needs --portfolio BOOK");
    }
    if (portfolio && *portfolio == "-" && *request.scenarios == "-") {
        return usageFailure(program, "--portfolio and --scenarios cannot both read standard input");
    }
    std::optional<std::vector<pricer_scenarios::Scenario>> read =
        readScenarioFile(program, *request.scenarios);
    if (!read) {
        return exitFailure;
    }
    pricer_scenarios::ScenarioTotals totals(*read);
    const portfolio::PortfolioMode mode = pricer_scenarios::scenarioMode(figures, std::move(*read));
    if (!portfolio) {
        return runOnRecord(program, record, mode);
    }
    if (!request.totals) {
        return runPortfolioCommand(program, record, *portfolio, mode);
    }
    return runPortfolioCommand(
        program, record, *portfolio, mode,
        PortfolioOutput{
            .start = [] { return std::string(); },
            .take =
                [&](const portfolio::PortfolioRow&, const portfolio::RowResult& result) {
                    totals.add(result);
                    return std::string();
                },
            .finish = [&] { return pricer_scenarios::totalsCsv(totals.totals()); },
            .failedRows = "each scenario's failed column counts them",
        });
}

}  // namespace cli
