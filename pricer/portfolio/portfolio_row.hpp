#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "pricer/dates/dated_schedule.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/portfolio_layout.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_portfolio {

// The face amount a row without a notional holds: one quoted principal, so
// that a row's figures per 100 are its figures.
inline constexpr double defaultNotional = 100.0;

// One row of a portfolio, resolved: its record, the fields without a column
// or with an empty cell taken from the record the run was given.
struct PortfolioRow {
    long long number = 0;  // from 1, in file order
    std::string id;        // the id cell, or the row number
    pricer_quantities::Record record;
    // A dated bond's terms, when the row fills any of their cells; the others
    // keep their defaults.
    std::optional<pricer_dates::DatedTerms> dated;
    std::vector<double> quotes;  // one per quote the mode reads
    // The face amount held: the notional column, 100 without one. Prices
    // and risk stay per 100 of face; what is in currency is notional / 100
    // times the per-100 figure.
    double notional = defaultNotional;
    std::string problem;  // why the row cannot be valued; empty when it can
    // The run's: a mode passes it to the engine, and what it values once stop
    // is requested is thrown away.
    std::stop_token stop = {};
};

// A message as told of row number: "row 3: " and the message.
[[nodiscard]] std::string rowText(long long number, const std::string& message);

// A cell that is no number, an empty quote or a row too long to keep gives
// the row its problem, naming the row and the column.
[[nodiscard]] PortfolioRow resolveRow(const PortfolioLayout& layout, const CsvRow& row,
                                      const pricer_quantities::Record& base, long long number);

}  // namespace pricer_portfolio
