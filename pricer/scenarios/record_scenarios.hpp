#pragma once

#include <string>
#include <vector>

#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_scenarios {

// One record under the scenarios, as brevant-cli --scenarios prints it
// without a book.
struct RecordScenarios {
    std::string csv;                    // "scenario,<figures>,pnl", base first
    std::vector<std::string> failures;  // "scenario NAME: message", in file order
    std::vector<std::string> warnings;  // what the record alone would be warned of
    std::string error;                  // the base could not be valued: no csv then
};

// mode is a scenarioMode; the record is a position of the default notional.
[[nodiscard]] RecordScenarios valueRecordScenarios(const pricer_portfolio::PortfolioMode& mode,
                                                   const pricer_quantities::Record& record);

}  // namespace pricer_scenarios
