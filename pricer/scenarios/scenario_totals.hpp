#pragma once

#include <string>
#include <vector>

#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/scenarios/scenario_file.hpp"

namespace pricer_scenarios {

// A book's profit or loss under one scenario, over the rows that valued.
struct ScenarioTotal {
    std::string name;
    double pnl = 0.0;
    long long rows = 0;    // rows whose base and scenario valued
    long long failed = 0;  // rows whose base or scenario failed
};

// The sums of a scenario run, row by row in file order, so that the sums
// have the same bits on any number of threads.
class ScenarioTotals {
  public:
    explicit ScenarioTotals(const std::vector<Scenario>& scenarios);

    // One row's result of scenarioMode.
    void add(const pricer_portfolio::RowResult& result);

    [[nodiscard]] const std::vector<ScenarioTotal>& totals() const { return totals_; }

  private:
    std::vector<ScenarioTotal> totals_;
};

// "scenario,pnl,rows,failed" and one line per scenario in file order.
[[nodiscard]] std::string totalsCsv(const std::vector<ScenarioTotal>& totals);

}  // namespace pricer_scenarios
