#pragma once

#include <cstdio>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/portfolio/portfolio_row.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_portfolio {

struct PortfolioSummary {
    std::string problem;  // the header could not be used: nothing was valued
    long long rows = 0;
    long long failedRows = 0;
    int readError = 0;     // the errno of a failed read, 0 when the input ended
    bool stopped = false;  // stop was requested: the rows counted are those written
};

// Reads the portfolio from input, values its rows on all cores with the
// mode, and hands write the header, then each row's lines, in file order, on
// one thread at a time. A bounded number of rows is in flight, so memory
// stays flat on any length of input. What write throws ends the run and
// reaches the caller. Rows are numbered from firstRowNumber: a part of a
// larger portfolio keeps its rows' numbers. warn, when given, receives each
// row's warnings as told of it ("row 3: X = 0.9 is outside ..."), in file
// order, just before the row's lines; how many to show is the front end's.
// An input outside the model whose field has no column holds for every row,
// so it is told once, when first found, as row 0 and without a row number.
// Once stop is requested no further row is read, valued or written: the rows
// in flight are stopped in the engine and thrown away.
PortfolioSummary runPortfolio(
    RowSource& input, const pricer_quantities::Record& base, const PortfolioMode& mode,
    const std::function<void(std::string_view)>& write, long long firstRowNumber = 1,
    const std::function<void(long long row, std::string_view text)>& warn = {},
    std::stop_token stop = {});

// The run itself, for a front end that keeps the figures rather than the
// CSV: start is called once the header is known to be usable, then take
// receives each row with its result in file order, on one thread at a time.
// What either throws ends the run and reaches the caller.
PortfolioSummary runPortfolioRows(
    RowSource& input, const pricer_quantities::Record& base, const PortfolioMode& mode,
    const std::function<void()>& start,
    const std::function<void(const PortfolioRow& row, const RowResult& result)>& take,
    long long firstRowNumber = 1,
    const std::function<void(long long row, std::string_view text)>& warn = {},
    std::stop_token stop = {});

// The same over the CSV rows of a stream.
PortfolioSummary runPortfolio(
    std::FILE* input, const pricer_quantities::Record& base, const PortfolioMode& mode,
    const std::function<void(std::string_view)>& write, long long firstRowNumber = 1,
    const std::function<void(long long row, std::string_view text)>& warn = {},
    std::stop_token stop = {});

}  // namespace pricer_portfolio
