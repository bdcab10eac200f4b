#pragma once

// Which of brevant-cli's commands a command line asks for, and which options
// go together: checked here alone, in the order the messages rely on.

#include <optional>
#include <string>

#include "cli/market_options.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
#include "pricer/quantities/record.hpp"

namespace cli {

// Everything brevant-cli's options set.
struct BrevantRequest {
    pricer_quantities::Record record;
    std::optional<std::string> file;           // --file PATH
    std::optional<std::string> termStructure;  // --term-structure LIST
    std::optional<std::string> steps;          // --steps N or auto
    std::optional<std::string> tolerance;      // --tolerance TOL
    // --risk or --sensitivities; values when neither is given.
    pricer_portfolio::ValuationMode valuation = pricer_portfolio::ValuationMode::values;
    MarketRequest market;
};

enum class BrevantCommand {
    singleRecord,      // "Run Single" on the record
    batchFile,         // --file
    termStructure,     // --term-structure
    recordRisk,        // --risk or --sensitivities on the record
    valuedPortfolio,   // --portfolio alone, with --risk or with --sensitivities
    impliedValue,      // --implied --from
    impliedPortfolio,  // --implied --from --portfolio
    curveFit,          // --fit --quotes
    bondFit,           // --fit --bonds
};

// The command, or the usage error that options which do not go together
// make (usageProblem, without the program's name).
struct CommandChoice {
    BrevantCommand command = BrevantCommand::singleRecord;
    std::string usageProblem;
};

[[nodiscard]] CommandChoice chooseCommand(const BrevantRequest& request);

}  // namespace cli
