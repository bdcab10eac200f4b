#pragma once

#include <string>

#include "pricer/portfolio/portfolio_mode.hpp"

namespace pricer_portfolio {

// "id,<the mode's columns>,error\n".
[[nodiscard]] std::string portfolioCsvHeader(const PortfolioMode& mode);

// The row's lines: its id, the result's cells and an empty error; for a row
// that failed, one line of its id, empty values and its message.
void appendPortfolioCsvLines(std::string& out, const PortfolioMode& mode, const PortfolioRow& row,
                             const RowResult& result);

}  // namespace pricer_portfolio
