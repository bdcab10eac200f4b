#pragma once

#include "pricer/portfolio/portfolio_mode.hpp"

namespace sensitivities {

// The portfolio runs of a book's values and risk, each row the bits of its
// record valued alone; a schedule the engine refuses, or a P that is no par
// principal, is the row's error.

// "P,d,m,bond_price,spread_bp,default_probability": the secant passes' P, d
// and m and the three quantities at T, from one pricing of the schedule.
[[nodiscard]] portfolio::PortfolioMode valuationMode();

// "bond_price" alone: the bond with principal 100, as a scenario run
// values each shifted record.
[[nodiscard]] portfolio::PortfolioMode bondPriceMode();

// "bond_price,dv01,cs01,rate_duration,spread_duration,convexity".
[[nodiscard]] portfolio::PortfolioMode riskMode();

// "parameter,bond_price,spread_bp,default_probability", one line per
// parameter: the long form.
[[nodiscard]] portfolio::PortfolioMode sensitivitiesMode();

}  // namespace sensitivities
