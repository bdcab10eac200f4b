#pragma once

// brevant-cli's risk modes: --sensitivities and --risk on the record, as CSV
// on standard output, and the portfolio modes of --portfolio without --implied.

#include <string>
#include <string_view>

#include "cli/market_options.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/portfolio/portfolio_mode.hpp"

namespace cli {

// Which risk figures the command line asked for, if any.
enum class RiskMode { none, sensitivities, risk };

// What --help says of the two modes: their columns and conventions.
[[nodiscard]] std::string_view riskHelpText();

// Warns of the record's inputs outside the model, then prints the mode's CSV.
// A schedule the engine refuses is told on standard error, status 1.
int runRiskMode(std::string_view program, RiskMode mode, const pricer_bond::BondInputs& record);

// --portfolio without --implied: each row's values, risk or sensitivities.
[[nodiscard]] bool isValuedPortfolio(const MarketRequest& market);

// The portfolio mode of --portfolio alone, with --risk or with --sensitivities.
[[nodiscard]] portfolio::PortfolioMode portfolioModeOf(RiskMode mode);

// What --scenarios values each shifted record in: its bond price, or with
// --risk its whole risk row.
[[nodiscard]] portfolio::PortfolioMode scenarioFiguresOf(RiskMode mode);

}  // namespace cli
