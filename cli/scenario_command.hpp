#pragma once

// brevant-cli --scenarios: stress scenarios on the record or on a book
// (--portfolio), their bond prices or whole risk rows and P&L, or the book's
// totals by scenario (--totals).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line_options.hpp"
#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/quantities/record.hpp"

namespace cli {

struct ScenarioRequest {
    std::optional<std::string> scenarios;  // --scenarios FILE
    bool totals = false;                   // --totals
    [[nodiscard]] bool requested() const { return scenarios.has_value() || totals; }
};

void appendScenarioOptions(std::vector<CommandLineOption>& options, ScenarioRequest& request);

// figures is the mode each shifted record is valued in (the bond price, or
// the risk row); portfolio the book, when one was given. Exit status: 1 for
// a file that cannot be read or used or a row or scenario that failed, 2
// for --totals without a book.
int runScenarioCommand(std::string_view program, const pricer_quantities::Record& record,
                       const ScenarioRequest& request, const std::optional<std::string>& portfolio,
                       const pricer_portfolio::PortfolioMode& figures);

}  // namespace cli
