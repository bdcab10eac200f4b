/*
 * Turns the raw cells of one CSV row into a PortfolioRow, starting from a copy of the run's base
 * record and overwriting what the row fills in. The first cell that cannot be used sets the
 * problem and ends the work, so later fields then still hold the base's values.
 */
#include "pricer/portfolio/portfolio_row.hpp"

#include <optional>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"

namespace pricer_portfolio {

namespace {

// A row shorter than the header reads as if its missing cells were empty. The static string gives
// the returned reference something that outlives the call.
const std::string& cellAt(const CsvRow& row, std::size_t column) {
    static const std::string empty;
    return column < row.cells.size() ? row.cells[column] : empty;
}

std::string rowPrefix(long long number) {
    return "row " + number_text::wholeNumberText(number);
}

// A problem naming the row, the column and the cell.
std::string notANumber(long long number, const PortfolioLayout& layout, std::size_t column,
                       const std::string& cell) {
    return rowPrefix(number) + ", column " + layout.columnNames[column] + ": " +
           number_text::inQuotes(cell) + " is not a number";
}

}  // namespace

std::string rowText(long long number, const std::string& message) {
    return rowPrefix(number) + ": " + message;
}

PortfolioRow resolveRow(const PortfolioLayout& layout, const CsvRow& row,
                        const pricer_quantities::Record& base, long long number) {
    PortfolioRow resolved{.number = number, .id = {}, .record = base, .quotes = {}, .problem = {}};
    if (layout.idColumn && !cellAt(row, *layout.idColumn).empty()) {
        resolved.id = cellAt(row, *layout.idColumn);
    } else {
        // Without an id cell the row is known by its number, so row 7 gets the id "7".
        resolved.id = number_text::wholeNumberText(number);
    }
    // Checked after the id, so the row can still be named, but before the fields: cells lost past
    // the limit would otherwise read as empty and silently take the base's values.
    if (row.tooLong) {
        resolved.problem = rowPrefix(number) + " is longer than " +
                           number_text::wholeNumberText(static_cast<long long>(longestRow)) +
                           " characters";
        return resolved;
    }
    const auto fields = pricer_quantities::recordFields();
    for (std::size_t field = 0; field < fields.size(); ++field) {
        const auto column = layout.fieldColumns[field];
        if (!column || cellAt(row, *column).empty()) {
            continue;
        }
        const std::string& cell = cellAt(row, *column);
        const std::optional<double> value = number_text::parseFieldNumber(cell);
        if (!value) {
            resolved.problem = notANumber(number, layout, *column, cell);
            return resolved;
        }
        resolved.record.*fields[field].member = *value;
    }
    const auto& terms = pricer_dates::datedTermFields();
    for (std::size_t field = 0; field < terms.size(); ++field) {
        const auto column = layout.datedColumns[field];
        if (column && !cellAt(row, *column).empty()) {
            // Created at the first filled term, so a row with all these cells empty stays undated.
            // The run and riskRow choose their path by whether dated is set.
            if (!resolved.dated) {
                resolved.dated.emplace();
            }
            (*resolved.dated).*terms[field].member = cellAt(row, *column);
        }
    }
    for (const std::size_t column : layout.quoteColumns) {
        const std::string& cell = cellAt(row, column);
        // The base record holds no quotes, so an empty cell fails the row, as in "row 3, column X:
        // no quote".
        if (cell.empty()) {
            resolved.problem =
                rowPrefix(number) + ", column " + layout.columnNames[column] + ": no quote";
            return resolved;
        }
        const std::optional<double> value = number_text::parseFieldNumber(cell);
        if (!value) {
            resolved.problem = notANumber(number, layout, column, cell);
            return resolved;
        }
        // Pushed in the order of layout.quoteColumns, which is the order the mode named its quotes
        // in.
        resolved.quotes.push_back(*value);
    }
    return resolved;
}

}  // namespace pricer_portfolio
