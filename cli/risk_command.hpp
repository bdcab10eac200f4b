#pragma once

// brevant-cli's risk modes: --sensitivities and --risk on the record, as CSV
// on standard output.

#include <string>
#include <string_view>

#include "pricer/engine/pricer_record.hpp"

namespace cli {

// Which risk figures the command line asked for, if any.
enum class RiskMode { none, sensitivities, risk };

// What --help says of the two modes: their columns and conventions.
[[nodiscard]] std::string_view riskHelpText();

// Warns of the record's inputs outside the model, then prints the mode's CSV.
// A schedule the engine refuses is told on standard error, status 1.
int runRiskMode(std::string_view program, RiskMode mode, const pricer::PricerRecord& record);

// Values every row of the portfolio CSV at file (- for standard input), the
// record's values standing in for the columns it lacks: each row's P, d, m
// and quantities, or with a mode its risk or its sensitivities. Streams in
// file order; status 1 when a row failed or the file could not be read.
int runPortfolioMode(std::string_view program, RiskMode mode, const pricer::PricerRecord& record,
                     const std::string& file);

}  // namespace cli
