#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "pricer/portfolio/portfolio_mode.hpp"

namespace pricer_portfolio {

// The portfolio runs of a book's values and risk, each row the bits of its
// record valued alone; a schedule the engine refuses, or a P that is no par
// principal, is the row's error.
enum class ValuationMode {
    // "P,d,m,bond_price,spread_bp,default_probability": the secant passes'
    // P, d and m and the three quantities at T, from one pricing of the
    // schedule.
    values,
    // the sixteen columns of pricer_sensitivities::riskCsvColumns().
    risk,
    // "parameter,bond_price,spread_bp,default_probability", one line per
    // parameter: the long form.
    sensitivities,
};

struct ValuationModeEntry {
    ValuationMode mode;
    std::string_view name;  // as Python names it: "value", "risk", "sensitivities"
    PortfolioMode (*make)();
};

// Every valuation mode, in the order above: the one table the command line
// and Python both read.
[[nodiscard]] std::span<const ValuationModeEntry> valuationModes();

[[nodiscard]] PortfolioMode portfolioModeOf(ValuationMode mode);

// The mode of that name, or nothing.
[[nodiscard]] std::optional<ValuationMode> valuationModeNamed(std::string_view name);

}  // namespace pricer_portfolio
