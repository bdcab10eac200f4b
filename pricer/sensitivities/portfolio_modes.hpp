#pragma once

#include "pricer/portfolio/portfolio_mode.hpp"

namespace pricer_sensitivities {

// The portfolio runs of a book's values and risk, each row the bits of its
// record valued alone; a schedule the engine refuses, or a P that is no par
// principal, is the row's error.

// "P,d,m,bond_price,spread_bp,default_probability": the secant passes' P, d
// and m and the three quantities at T, from one pricing of the schedule.
[[nodiscard]] pricer_portfolio::PortfolioMode valuationMode();

// "bond_price,dv01,cs01,rate_duration,spread_duration,convexity".
[[nodiscard]] pricer_portfolio::PortfolioMode riskMode();

// "parameter,bond_price,spread_bp,default_probability", one line per
// parameter: the long form.
[[nodiscard]] pricer_portfolio::PortfolioMode sensitivitiesMode();

}  // namespace pricer_sensitivities
