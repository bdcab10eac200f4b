#pragma once

// brevant-cli's risk modes: --sensitivities and --risk on the record, as CSV
// on standard output.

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

}  // namespace cli
