#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pricer/portfolio/csv_text.hpp"
#include "pricer/portfolio/portfolio_row.hpp"

namespace pricer_portfolio {

// What a mode makes of one row: its output lines, each one cell per column
// of the mode (most modes write one line a row), or the reason it has none,
// and what its record valued alone would be warned of, in the checks' words
// without a row number (inputs outside the model, say). Warnings change no
// value and fail no row.
struct RowWarning {
    std::string message;
    // The record's field an input outside the model is of; empty for the rest.
    std::string_view field = {};
};

struct RowResult {
    std::vector<std::vector<OutputCell>> lines;
    std::string error;  // empty when the row was valued
    std::vector<RowWarning> warnings = {};
};

// One way of valuing a portfolio: the output columns between "id" and
// "error", the quote columns it reads beyond the record's fields, and the
// valuation of one row. valueRow is called from many threads at once and must
// give each row the bits of that record valued alone.
struct PortfolioMode {
    std::vector<std::string> columns;
    std::vector<std::string> quotes;
    std::function<RowResult(const PortfolioRow&)> valueRow;
    // Whether valueRow values a dated bond's row; the others fail it.
    bool valuesDatedRows = false;
};

}  // namespace pricer_portfolio
