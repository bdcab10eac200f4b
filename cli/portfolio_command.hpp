#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/portfolio/portfolio_row.hpp"
#include "pricer/quantities/record.hpp"

namespace cli {

// Runs a portfolio file (- for standard input) in the mode, writing its CSV
// to standard output row by row as the rows come in order. Exit status: 1
// when the file cannot be read or used, or any row failed (its message is
// in its error cell); 0 otherwise.
int runPortfolioCommand(std::string_view program, const pricer_quantities::Record& base,
                        const std::string& file, const pricer_portfolio::PortfolioMode& mode);

// What a portfolio command makes of its rows in place of the mode's CSV:
// the text written once the header is usable, for each row in file order,
// and after the last row of a book read whole. failedRows ends the message
// of a run whose rows failed: where their messages are.
struct PortfolioOutput {
    std::function<std::string()> start;
    std::function<std::string(const pricer_portfolio::PortfolioRow&,
                              const pricer_portfolio::RowResult&)>
        take;
    std::function<std::string()> finish;
    std::string failedRows = "their messages are in the error column";
};

int runPortfolioCommand(std::string_view program, const pricer_quantities::Record& base,
                        const std::string& file, const pricer_portfolio::PortfolioMode& mode,
                        const PortfolioOutput& output);

}  // namespace cli
