/*
 * Turns the header row into column indexes, so that rows are later read by position and not by
 * name. One problem string is passed through the lookups and judged at the end.
 */
#include "pricer/portfolio/portfolio_layout.hpp"

#include <algorithm>

#include "number_text/message_text.hpp"
#include "pricer/dates/dated_schedule.hpp"

namespace pricer_portfolio {

namespace {

// The column named so, or nothing; a problem when two share the name.
std::optional<std::size_t> columnNamed(std::span<const std::string> header, std::string_view name,
                                       std::string& problem) {
    std::optional<std::size_t> found;
    for (std::size_t column = 0; column < header.size(); ++column) {
        if (header[column] == name) {
            // Only the first repeated name is reported, because problem is shared by all lookups
            // of one header.
            if (found && problem.empty()) {
                problem = "the column " + number_text::inQuotes(name) + " appears twice";
            }
            found = found ? found : column;
        }
    }
    return found;
}

}  // namespace

LayoutOutcome layoutOf(std::span<const std::string> header,
                       std::span<const std::string> quoteNames) {
    PortfolioLayout layout;
    std::string problem;
    layout.columnNames.assign(header.begin(), header.end());
    layout.idColumn = columnNamed(header, "id", problem);
    for (const pricer_quantities::RecordField& field : pricer_quantities::recordFields()) {
        // An entry is pushed even when the column is absent, since resolveRow uses one index for
        // both this list and recordFields().
        layout.fieldColumns.push_back(columnNamed(header, field.name, problem));
    }
    for (const pricer_dates::DatedTermField& field : pricer_dates::datedTermFields()) {
        layout.datedColumns.push_back(columnNamed(header, field.name, problem));
    }
    for (const std::string& quote : quoteNames) {
        const auto column = columnNamed(header, quote, problem);
        // Unlike a record field, a quote has no fallback value, so its absence ends the layout at
        // once, ahead of any repeated name found before.
        if (!column) {
            return LayoutOutcome{std::nullopt,
                                 "the portfolio has no column " + number_text::inQuotes(quote)};
        }
        layout.quoteColumns.push_back(*column);
    }
    if (!problem.empty()) {
        return LayoutOutcome{std::nullopt, problem};
    }
    return LayoutOutcome{std::move(layout), {}};
}

}  // namespace pricer_portfolio
