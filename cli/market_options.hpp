#pragma once

// The options of brevant-cli's commands on what the market quotes: the value
// a quote implies, for one record or a portfolio, and the fit of a curve.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line_options.hpp"

namespace cli {

struct MarketRequest {
    std::optional<std::string> implied;    // --implied FIELD
    std::optional<std::string> from;       // --from QUANTITY[=VALUE]
    std::optional<std::string> portfolio;  // --portfolio FILE
    std::optional<std::string> fit;        // --fit FIELDS
    std::optional<std::string> quotes;     // --quotes FILE
    std::optional<std::string> bonds;      // --bonds FILE
    [[nodiscard]] bool requested() const;
};

void appendMarketOptions(std::vector<CommandLineOption>& options, MarketRequest& request);

}  // namespace cli
