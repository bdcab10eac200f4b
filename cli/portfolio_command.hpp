#pragma once

#include <string>
#include <string_view>

#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/quantities/record.hpp"

namespace cli {

// Runs a portfolio file (- for standard input) in the mode, writing its CSV
// to standard output row by row as the rows come in order. Exit status: 1
// when the file cannot be read or used, or any row failed (its message is
// in its error cell); 0 otherwise.
int runPortfolioCommand(std::string_view program, const pricer_quantities::Record& base,
                        const std::string& file, const pricer_portfolio::PortfolioMode& mode);

}  // namespace cli
