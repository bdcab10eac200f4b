#include "pricer/scenarios/scenario_mode.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include <oneapi/tbb/parallel_for.h>

namespace pricer_scenarios {

namespace {

using pricer_portfolio::OutputCell;
using pricer_portfolio::PortfolioMode;
using pricer_portfolio::PortfolioRow;
using pricer_portfolio::RowResult;

struct ScenarioRun {
    PortfolioMode figures;
    std::vector<Scenario> scenarios;
    std::size_t priceColumn = 0;

    RowResult valueRow(const PortfolioRow& row) const {
        // Base first, then each scenario: every valuation stands alone, so
        // the order the cores take them in changes no bit.
        std::vector<RowResult> each(scenarios.size() + 1);
        // Each iteration writes only its own slot, so no lock is needed. figures.valueRow is
        // called from several threads at once and must allow that.
        tbb::parallel_for(std::size_t{0}, each.size(), [&](std::size_t k) {
            if (k == 0) {
                each[k] = figures.valueRow(row);
                return;
            }
            PortfolioRow shifted = row;
            shifted.record = shiftedRecord(row.record, scenarios[k - 1]);
            each[k] = figures.valueRow(shifted);
        });
        RowResult& base = each[0];
        RowResult result;
        result.warnings = std::move(base.warnings);
        // Without a single base line there is no price to compare with, so the row ends with no
        // lines, keeping the base's warnings and error text.
        if (!base.error.empty() || base.lines.size() != 1) {
            result.error = std::move(base.error);
            return result;
        }
        const double basePrice = std::get<double>(base.lines[0][priceColumn]);
        // Taken before scenario warnings are appended, so that only the base's own are compared: a
        // warning shared by two scenarios but not by the base is told for both.
        const std::size_t baseWarnings = result.warnings.size();
        for (std::size_t k = 0; k < each.size(); ++k) {
            RowResult& one = each[k];
            const std::string name = k == 0 ? std::string(baseScenarioName) : scenarios[k - 1].name;
            std::vector<OutputCell> line{name};
            if (!one.error.empty() || one.lines.size() != 1) {
                line.resize(figures.columns.size() + 2, std::string());
                result.lines.push_back(std::move(line));
                // lineErrors grows only as far as the last failed line. If just the second of
                // three scenarios fails, it has 3 entries beside 4 lines, so a reader must check
                // its size before indexing.
                result.lineErrors.resize(k + 1);
                result.lineErrors[k] = std::move(one.error);
            } else {
                const double price = std::get<double>(one.lines[0][priceColumn]);
                line.insert(line.end(), one.lines[0].begin(), one.lines[0].end());
                line.emplace_back(profitAndLoss(price, basePrice, row.notional));
                result.lines.push_back(std::move(line));
            }
            if (k == 0) {
                continue;
            }
            for (pricer_portfolio::RowWarning& warning : one.warnings) {
                const bool toldOfBase =
                    std::any_of(result.warnings.begin(),
                                result.warnings.begin() + static_cast<long>(baseWarnings),
                                [&](const pricer_portfolio::RowWarning& told) {
                                    return told.message == warning.message;
                                });
                if (!toldOfBase) {
                    result.warnings.push_back({"scenario " + name + ": " + warning.message, {}});
                }
            }
        }
        return result;
    }
};

}  // namespace

double profitAndLoss(double scenarioPrice, double basePrice, double notional) {
    // A notional of 1,000,000 and a price falling from 98 to 97.5 give 10,000 * -0.5 = -5,000.
    const double pnl = notional / 100.0 * (scenarioPrice - basePrice);
    // A short position's unchanged price is no loss: 0, not -0.
    return pnl == 0.0 ? 0.0 : pnl;
}

PortfolioMode scenarioMode(PortfolioMode figures, std::vector<Scenario> scenarios) {
    auto run = std::make_shared<ScenarioRun>();
    // The price's position and the column names must be read before figures is moved into run
    // below.
    const auto price = std::find(figures.columns.begin(), figures.columns.end(), "bond_price");
    run->priceColumn = static_cast<std::size_t>(price - figures.columns.begin());
    PortfolioMode mode;
    mode.columns.emplace_back("scenario");
    mode.columns.insert(mode.columns.end(), figures.columns.begin(), figures.columns.end());
    mode.columns.emplace_back("pnl");
    mode.quotes = figures.quotes;
    // A dated bond's row is shifted and valued as its figures value it.
    mode.valuesDatedRows = figures.valuesDatedRows;
    run->figures = std::move(figures);
    run->scenarios = std::move(scenarios);
    mode.valueRow = [run](const PortfolioRow& row) { return run->valueRow(row); };
    return mode;
}

}  // namespace pricer_scenarios
