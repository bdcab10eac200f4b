#pragma once

// The fit of an issuer's fields (X, sigma, omega) to the quotes of its bonds:
// each bond a record of its own (its T, C, paymentsPerYear, ...), all sharing
// the fitted fields, the quotes clean prices, yields or Z-spreads.

#include <cstdio>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "pricer/calibration/field_fit.hpp"
#include "pricer/calibration/implied_field.hpp"
#include "pricer/dates/dated_schedule.hpp"
#include "pricer/quantities/quantity.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_calibration {

// One bond of the issuer with its quote.
struct BondQuote {
    std::string id;
    pricer_quantities::Record record;
    double quote = 0.0;
    double weight = 1.0;
    // A dated bond's terms; its schedule then replaces the record's T.
    std::optional<pricer_dates::DatedTerms> dated = {};
};

// The quantities a bond fit takes: clean_price, yield and z_spread_bp.
[[nodiscard]] std::span<const pricer_quantities::Quantity> bondFitQuantities();

struct BondQuotesOutcome {
    pricer_quantities::Quantity quantity = pricer_quantities::Quantity::cleanPrice;
    std::vector<BondQuote> bonds;
    std::string problem;  // empty when every row was read
};

// A portfolio CSV of the issuer's bonds: the record's fields by their names
// (the others from base), an optional id, one quote column named by its
// quantity and an optional weight (1 when absent or empty, else finite and
// not negative). The first row that cannot be read names its row and column.
[[nodiscard]] BondQuotesOutcome readBondQuotes(std::FILE* stream,
                                               const pricer_quantities::Record& base);

// Fits the fields by weighted least squares in the quote's units, from the
// first bond's values of them. Dated bonds' terms the schedule refuses are
// the problem, in its words, before any fit. Each bond is valued alone, the bonds on all
// cores, so the bits do not depend on the thread count. record in the
// result is the first bond's with the fitted fields; residuals are each
// bond's quantity less its quote.
[[nodiscard]] FieldFit fitBonds(std::span<const ImpliedField* const> fields,
                                pricer_quantities::Quantity quantity,
                                std::span<const BondQuote> bonds, std::stop_token stop = {});

}  // namespace pricer_calibration
