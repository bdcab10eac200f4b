#pragma once

// brevant-cli's commands on what the market quotes: the value a quote
// implies, for one record or a portfolio, and the fit of a curve. Their
// options, and the one call that runs whichever was asked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line_options.hpp"
#include "pricer/quantities/record.hpp"

namespace cli {

struct MarketRequest {
    std::optional<std::string> implied;    // --implied FIELD
    std::optional<std::string> from;       // --from QUANTITY[=VALUE]
    std::optional<std::string> portfolio;  // --portfolio FILE
    std::optional<std::string> fit;        // --fit FIELDS
    std::optional<std::string> quotes;     // --quotes FILE
    [[nodiscard]] bool requested() const;
};

void appendMarketOptions(std::vector<CommandLineOption>& options, MarketRequest& request);

// The exit status of the command asked for: 0, 1 for a failed run, 2 for a
// command line that does not make one.
int runMarketCommand(std::string_view program, const pricer_quantities::Record& record,
                     const MarketRequest& request);

}  // namespace cli
