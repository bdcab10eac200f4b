#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pricer/portfolio/csv_text.hpp"
#include "pricer/portfolio/portfolio_row.hpp"

namespace portfolio {

// What a mode makes of one row: its output lines, each one cell per column
// of the mode (most modes write one line a row), or the reason it has none.
struct RowResult {
    std::vector<std::vector<OutputCell>> lines;
    std::string error;  // empty when the row was valued
};

// One way of valuing a portfolio: the output columns between "id" and
// "error", the quote columns it reads beyond the record's fields, and the
// valuation of one row. valueRow is called from many threads at once and must
// give each row the bits of that record valued alone.
struct PortfolioMode {
    std::vector<std::string> columns;
    std::vector<std::string> quotes;
    std::function<RowResult(const PortfolioRow&)> valueRow;
};

}  // namespace portfolio
