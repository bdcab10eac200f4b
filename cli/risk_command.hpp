#pragma once

// brevant-cli's risk modes: --sensitivities and --risk on the record, as CSV
// on standard output, and the portfolio modes of --portfolio without --implied.

#include <string>
#include <string_view>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/portfolio/valuation_modes.hpp"

namespace cli {

// What --help says of the two modes: their columns and conventions.
[[nodiscard]] std::string_view riskHelpText();

// Warns of the record's inputs outside the model, then prints the mode's CSV.
// A schedule the engine refuses is told on standard error, status 1.
int runRiskMode(std::string_view program, pricer_portfolio::ValuationMode mode,
                const pricer_bond::BondInputs& record);

}  // namespace cli
