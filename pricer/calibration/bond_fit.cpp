/*
 * Reads bonds with one quoted quantity from a CSV stream and fits shared issuer fields to those
 * quotes. The reader settles the quote column from the header first, because the layout and then
 * the rows are resolved against that name, and it stops at the first problem. The fit gives
 * fitFields a measure that values the bonds in parallel, each from its own record with the trial
 * fields written in. Dated bonds get their measures before the solver starts.
 */
#include "pricer/calibration/bond_fit.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/calibration/dated_quotes.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/portfolio_layout.hpp"
#include "pricer/portfolio/portfolio_row.hpp"

namespace pricer_calibration {

namespace {

using pricer_quantities::Quantity;
using pricer_quantities::Record;

constexpr std::array fitQuantities{Quantity::cleanPrice, Quantity::yield,
                                   Quantity::zSpreadBasisPoints};

// The separators before the three names are "", ", " and " or ", which gives "clean_price, yield
// or z_spread_bp".
std::string quantityList() {
    std::string list;
    for (std::size_t k = 0; k < fitQuantities.size(); ++k) {
        list += k == 0 ? "" : (k + 1 == fitQuantities.size() ? " or " : ", ");
        list += pricer_quantities::definitionOf(fitQuantities[k]).name;
    }
    return list;
}

}  // namespace

std::span<const Quantity> bondFitQuantities() {
    return fitQuantities;
}

BondQuotesOutcome readBondQuotes(std::FILE* stream, const Record& base) {
    BondQuotesOutcome outcome;
    pricer_portfolio::CsvRowReader reader(stream);
    const std::optional<pricer_portfolio::CsvRow> header = reader.next();
    if (!header) {
        outcome.problem = "the bonds have no header row";
        return outcome;
    }
    std::vector<std::string> quoteNames;
    for (const Quantity quantity : fitQuantities) {
        const std::string_view name = pricer_quantities::definitionOf(quantity).name;
        for (const std::string& cell : header->cells) {
            if (cell == name) {
                if (quoteNames.empty()) {
                    outcome.quantity = quantity;
                }
                quoteNames.emplace_back(name);
                // A name counts once however many cells repeat it, so quoteNames holds distinct
                // quantities.
                break;
            }
        }
    }
    if (quoteNames.size() != 1) {
        outcome.problem =
            "the bonds need one quote column, " + quantityList() + "; there " +
            (quoteNames.empty() ? std::string("is none")
                                : "are " + number_text::wholeNumberText(
                                               static_cast<long long>(quoteNames.size())));
        return outcome;
    }
    const pricer_portfolio::LayoutOutcome layout =
        pricer_portfolio::layoutOf(header->cells, quoteNames);
    if (!layout.layout) {
        outcome.problem = layout.problem;
        return outcome;
    }
    // When several cells read "weight", the last of them is used.
    std::optional<std::size_t> weightColumn;
    for (std::size_t column = 0; column < header->cells.size(); ++column) {
        if (header->cells[column] == "weight") {
            weightColumn = column;
        }
    }
    // Raised before a row is resolved, so the first row below the header is row 1 in messages.
    long long number = 0;
    while (const std::optional<pricer_portfolio::CsvRow> row = reader.next()) {
        pricer_portfolio::PortfolioRow resolved =
            pricer_portfolio::resolveRow(*layout.layout, *row, base, ++number);
        if (!resolved.problem.empty()) {
            outcome.problem = resolved.problem;
            return outcome;
        }
        const double quote = resolved.quotes.front();
        if (!std::isfinite(quote)) {
            outcome.problem = pricer_portfolio::rowText(
                number, quoteNames.front() + " " + number_text::fieldNumberText(quote) +
                            " is not a finite quote");
            return outcome;
        }
        double weight = 1.0;
        // A row may be shorter than the header; a missing or empty cell keeps the weight 1.
        if (weightColumn && *weightColumn < row->cells.size() &&
            !row->cells[*weightColumn].empty()) {
            const std::string& cell = row->cells[*weightColumn];
            const std::optional<double> value = number_text::parseFieldNumber(cell);
            if (!value || !std::isfinite(*value) || *value < 0.0) {
                outcome.problem = "row " + number_text::wholeNumberText(number) +
                                  ", column weight: " + number_text::inQuotes(cell) +
                                  " is not a finite weight of 0 or more";
                return outcome;
            }
            weight = *value;
        }
        outcome.bonds.push_back(BondQuote{std::move(resolved.id), resolved.record, quote, weight});
    }
    // The loop ends in the same way on a read error as at the end of the stream, so the error is
    // looked for afterwards. Bonds read by then stay in the outcome, so problem has to be checked
    // before they are used.
    if (reader.readError() != 0) {
        outcome.problem = "the bonds could not be read to their end";
    } else if (outcome.bonds.empty()) {
        outcome.problem = "there are no bonds below the header row";
    }
    return outcome;
}

// Entry k of the quotes, weights and measures must stay bond k, because the residuals are returned
// by position.
FieldFit fitBonds(std::span<const ImpliedField* const> fields, Quantity quantity,
                  std::span<const BondQuote> bonds, std::stop_token stop) {
    std::vector<double> quoted;
    std::vector<double> weights;
    // Each bond's own measure: its definition's, or its dated schedule's.
    std::vector<QuantityMeasure> measures(bonds.size());
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        quoted.push_back(bonds[k].quote);
        weights.push_back(bonds[k].weight);
        if (bonds[k].dated) {
            auto found = datedQuoteMeasure(quantity, *bonds[k].dated, bonds[k].record);
            if (auto* refusal = std::get_if<std::string>(&found)) {
                FieldFit refused;
                refused.record = bonds[k].record;
                // NaN, as an rmse of 0 would read as a perfect fit.
                refused.rmse = std::numeric_limits<double>::quiet_NaN();
                refused.problem = "bond " + bonds[k].id + ": " + *refusal;
                return refused;
            }
            measures[k] = std::move(std::get<QuantityMeasure>(found));
        }
    }
    // Captures by reference, which holds because fitFields finishes before this function returns.
    const FitMeasure quotes =
        [&](const Record& fitted,
            std::stop_token measureStop) -> std::optional<std::vector<double>> {
        std::vector<double> values(bonds.size());
        // Grain size 1 lets the scheduler split the work down to single bonds. Each task writes
        // only its own values[k], so no lock is needed.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, bonds.size(), 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t k = range.begin(); k != range.end(); ++k) {
                                  if (measureStop.stop_requested()) {
                                      return;
                                  }
                                  // A private copy for this bond: its T, C and other terms stay,
                                  // and just the fitted members come from the trial record. With X
                                  // and sigma fitted, omega remains the bond's own.
                                  Record record = bonds[k].record;
                                  for (const ImpliedField* field : fields) {
                                      record.*field->member = fitted.*field->member;
                                  }
                                  // A long bond's valuation stops between its dates.
                                  values[k] = measures[k] ? measures[k](record, measureStop)
                                                          : pricer_quantities::valueOf(
                                                                quantity, record, measureStop);
                              }
                          });
        // After a stop some entries may still be 0 or come from a valuation cut short, so the
        // whole list is dropped and not passed to the solver.
        if (measureStop.stop_requested()) {
            return std::nullopt;
        }
        return values;
    };
    // Without bonds there are no weights, so fitFields refuses for lack of quotes and the initial
    // record only fills the result.
    const Record start = bonds.empty() ? pricer_quantities::initialRecord() : bonds.front().record;
    const std::string measured =
        std::string(pricer_quantities::definitionOf(quantity).name) + " values";
    return fitFields(start, fields, quotes, quoted, weights, measured, "valuations of the bonds",
                     stop);
}

}  // namespace pricer_calibration
