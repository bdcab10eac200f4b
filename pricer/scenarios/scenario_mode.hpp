#pragma once

#include <vector>

#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/scenarios/scenario_file.hpp"

namespace pricer_scenarios {

// A position's profit or loss in currency: notional / 100 times the change
// of its bond price per 100 of face; no change is 0, whatever the sign.
[[nodiscard]] double profitAndLoss(double scenarioPrice, double basePrice, double notional);

// The portfolio mode of a scenario run: columns "scenario", the figures'
// columns and "pnl"; each row gives its base line, then one line per
// scenario in file order. figures is a mode of one line a row with a
// "bond_price" column (the bond price, or the whole risk row); each line
// holds the figures of the shifted record valued alone by it. A row whose
// base fails fails whole; a scenario that fails keeps its line with its
// message. A shifted record is warned of as "scenario NAME: ...", unless its
// base already is of the same.
[[nodiscard]] pricer_portfolio::PortfolioMode scenarioMode(pricer_portfolio::PortfolioMode figures,
                                                           std::vector<Scenario> scenarios);

}  // namespace pricer_scenarios
