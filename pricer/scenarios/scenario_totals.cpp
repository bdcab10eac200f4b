/*
 * Sums the pnl of a scenario run per scenario as the rows' results arrive, then writes the sums as
 * CSV. The base line gets no total, so the scenarios given to the constructor must be those of the
 * run, in the same order.
 */
#include "pricer/scenarios/scenario_totals.hpp"

#include "pricer/portfolio/csv_text.hpp"

namespace pricer_scenarios {

ScenarioTotals::ScenarioTotals(const std::vector<Scenario>& scenarios) {
    for (const Scenario& scenario : scenarios) {
        totals_.push_back({scenario.name});
    }
}

void ScenarioTotals::add(const pricer_portfolio::RowResult& result) {
    for (std::size_t k = 0; k < totals_.size(); ++k) {
        // Line 0 is the base, line k + 1 scenario k; pnl is a line's last cell.
        const std::size_t line = k + 1;
        // Tested before the pnl is read, because a failed line ends in an empty string, on which
        // std::get<double> would throw. A failed base leaves no lines, so every scenario counts
        // that row as failed.
        const bool failed = !result.error.empty() || line >= result.lines.size() ||
                            (line < result.lineErrors.size() && !result.lineErrors[line].empty());
        if (failed) {
            ++totals_[k].failed;
            continue;
        }
        totals_[k].pnl = totals_[k].pnl + std::get<double>(result.lines[line].back());
        ++totals_[k].rows;
    }
}

std::string totalsCsv(const std::vector<ScenarioTotal>& totals) {
    std::string csv = "scenario,pnl,rows,failed\n";
    for (const ScenarioTotal& total : totals) {
        const std::vector<pricer_portfolio::OutputCell> cells{total.name, total.pnl,
                                                              static_cast<double>(total.rows),
                                                              static_cast<double>(total.failed)};
        pricer_portfolio::appendCsvLine(csv, cells);
    }
    return csv;
}

}  // namespace pricer_scenarios
