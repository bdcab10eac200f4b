/*
 * Turns CSV text into weighted spread quotes, and holds quotes from elsewhere to the same rules.
 * readSpreadQuotes locates its columns once in the header, then parses, checks and stores row
 * after row, stopping at the first that fails. valueProblem picks the rule by column name for both
 * entry points, so the names passed to it must match its strings exactly. A failure comes back as
 * text, and the quotes read before it stay in the outcome.
 */
#include "pricer/calibration/spread_quotes.hpp"

#include <cerrno>
#include <cmath>
#include <optional>
#include <system_error>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"

namespace pricer_calibration {

namespace {

// Why the quote's value in the named column is not acceptable, or nothing.
std::optional<std::string> valueProblem(std::string_view column, double value) {
    // NaN and infinity fail isfinite, and the strict comparison refuses zero: 0 is no maturity,
    // though it is a valid weight below.
    if (column == "T" && !(value > 0.0 && std::isfinite(value))) {
        return "a maturity must be a finite positive number";
    }
    if (column == "spread_bp" && !std::isfinite(value)) {
        return "a spread must be a finite number";
    }
    if (column == "weight" && !(value >= 0.0 && std::isfinite(value))) {
        return "a weight must be a finite number, 0 or more";
    }
    return std::nullopt;
}

std::string rowText(std::size_t row) {
    return "row " + number_text::wholeNumberText(static_cast<long long>(row));
}

}  // namespace

SpreadQuotesOutcome readSpreadQuotes(std::FILE* stream) {
    SpreadQuotesOutcome outcome;
    pricer_portfolio::CsvRowReader reader(stream);
    // An absent header means either a failed read or input without rows; readError tells the two
    // apart.
    const auto header = reader.next();
    if (!header) {
        outcome.problem = reader.readError() != 0
                              ? std::generic_category().message(reader.readError())
                              : "the quotes have no header row";
        return outcome;
    }
    struct Column {
        std::string_view name;
        std::optional<std::size_t> at;
        // The member pointer lets one loop fill all three fields of a quote.
        double SpreadQuote::*member;
    };
    Column columns[] = {{"T", std::nullopt, &SpreadQuote::T},
                        {"spread_bp", std::nullopt, &SpreadQuote::spreadBasisPoints},
                        {"weight", std::nullopt, &SpreadQuote::weight}};
    for (Column& column : columns) {
        for (std::size_t k = 0; k < header->cells.size(); ++k) {
            // Names must match exactly, and when a name occurs twice the first column is used.
            if (header->cells[k] == column.name && !column.at) {
                column.at = k;
            }
        }
        if (!column.at && column.name != "weight") {
            outcome.problem = "the quotes have no column " + number_text::inQuotes(column.name);
            return outcome;
        }
    }
    // Counts rows below the header, so the first data row is row 1 in messages.
    std::size_t number = 0;
    while (const auto row = reader.next()) {
        ++number;
        if (row->tooLong) {
            outcome.problem = rowText(number) + " is too long";
            return outcome;
        }
        SpreadQuote quote;
        for (const Column& column : columns) {
            if (!column.at) {
                continue;
            }
            // A row shorter than the header reads as having empty cells. Under T,spread_bp,weight
            // the row 5,120 therefore keeps the default weight of 1.
            const std::string cell =
                *column.at < row->cells.size() ? row->cells[*column.at] : std::string();
            if (cell.empty() && column.name == "weight") {
                continue;
            }
            const auto value = number_text::parseFieldNumber(cell);
            if (!value) {
                outcome.problem = rowText(number) + ", column " + std::string(column.name) + ": " +
                                  number_text::inQuotes(cell) + " is not a number";
                return outcome;
            }
            if (const auto problem = valueProblem(column.name, *value)) {
                outcome.problem =
                    rowText(number) + ", column " + std::string(column.name) + ": " + *problem;
                return outcome;
            }
            quote.*column.member = *value;
        }
        outcome.quotes.push_back(quote);
    }
    // The loop ends alike at the end of the input and on a failed read; without this check a
    // partly read stream would pass as complete.
    if (reader.readError() != 0) {
        outcome.problem = std::generic_category().message(reader.readError());
    }
    return outcome;
}

std::string spreadQuotesProblem(const std::vector<SpreadQuote>& quotes) {
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        for (const auto& [name, value] : {std::pair<std::string_view, double>{"T", quotes[k].T},
                                          {"spread_bp", quotes[k].spreadBasisPoints},
                                          {"weight", quotes[k].weight}}) {
            if (const auto problem = valueProblem(name, value)) {
                return "quote " + number_text::wholeNumberText(static_cast<long long>(k + 1)) +
                       ": " + *problem;
            }
        }
    }
    return {};
}

}  // namespace pricer_calibration
