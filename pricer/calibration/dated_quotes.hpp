#pragma once

// What a desk quotes of a dated bond (its bond, clean and dirty prices, its
// yield, its Z-spread) as a measure the implied search can form at any
// record: the schedule is made once from the terms, the record's C and
// paymentsPerYear, and only the credit inputs vary.

#include <string>
#include <variant>

#include "pricer/calibration/implied_value.hpp"
#include "pricer/dates/dated_schedule.hpp"
#include "pricer/quantities/quantity.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_calibration {

// The measure of quantity (bond_price, clean_price, yield or z_spread_bp)
// for the record's bond on the terms' schedule, or why there is none: terms
// the schedule refuses, in its words, or a quantity of the claim at T.
[[nodiscard]] std::variant<QuantityMeasure, std::string> datedQuoteMeasure(
    pricer_quantities::Quantity quantity, const pricer_dates::DatedTerms& terms,
    const pricer_quantities::Record& record);

}  // namespace pricer_calibration
