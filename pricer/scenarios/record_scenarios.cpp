/*
 * Values one record by presenting it as the only row of a book, running the mode on it and writing
 * the resulting lines as CSV text. An error of the row leaves the text empty, while an error of a
 * single line keeps that line and adds a failure beside it.
 */
#include "pricer/scenarios/record_scenarios.hpp"

#include "pricer/portfolio/csv_text.hpp"
#include "pricer/portfolio/portfolio_row.hpp"

namespace pricer_scenarios {

RecordScenarios valueRecordScenarios(const pricer_portfolio::PortfolioMode& mode,
                                     const pricer_quantities::Record& record) {
    const pricer_portfolio::PortfolioRow row{.number = 1,
                                             .id = "1",
                                             .record = record,
                                             .dated = std::nullopt,
                                             .quotes = {},
                                             .notional = pricer_portfolio::defaultNotional,
                                             .problem = {}};
    const pricer_portfolio::RowResult result = mode.valueRow(row);
    RecordScenarios found;
    // Copied before the error is looked at, so a record that fails still reports its warnings.
    for (const pricer_portfolio::RowWarning& warning : result.warnings) {
        found.warnings.push_back(warning.message);
    }
    if (!result.error.empty()) {
        found.error = result.error;
        return found;
    }
    const std::vector<pricer_portfolio::OutputCell> header(mode.columns.begin(),
                                                           mode.columns.end());
    pricer_portfolio::appendCsvLine(found.csv, header);
    for (std::size_t k = 0; k < result.lines.size(); ++k) {
        pricer_portfolio::appendCsvLine(found.csv, result.lines[k]);
        // lineErrors may be shorter than lines; a line beyond its end counts as having no error.
        if (k < result.lineErrors.size() && !result.lineErrors[k].empty()) {
            // The first cell of a line must hold the scenario's name as a string, since std::get
            // throws on another type.
            found.failures.push_back("scenario " + std::get<std::string>(result.lines[k][0]) +
                                     ": " + result.lineErrors[k]);
        }
    }
    return found;
}

}  // namespace pricer_scenarios
