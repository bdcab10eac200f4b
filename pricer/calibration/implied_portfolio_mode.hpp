#pragma once

#include "pricer/calibration/implied_field.hpp"
#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/quantities/quantity.hpp"

namespace pricer_calibration {

// The portfolio run of one implied field: each row's quote, in the column
// named by the quantity, gives the columns FIELD and QUANTITY (the value
// reached); an unattainable quote is the row's error.
[[nodiscard]] pricer_portfolio::PortfolioMode impliedPortfolioMode(
    const ImpliedField& field, pricer_quantities::Quantity quantity);

}  // namespace pricer_calibration
