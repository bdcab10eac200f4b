#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "pricer/bond/pricer_record.hpp"

namespace pricer_checks {

// Where the model holds for an input; outside it the valuation still runs
// and gives numbers, but they are no prices (a "probability" above 1, a
// negative risky price).
struct ModelInputRange {
    std::string_view field;  // the record's name: "X", "paymentsPerYear"
    double pricer_bond::PricerRecord::*member;
    double lowest;        // the range's bounds ...
    bool lowestIncluded;  // ... each open or closed
    double highest;
    bool highestIncluded;
    std::string_view text;  // the range as a person reads it: "X > 1"
};

[[nodiscard]] std::span<const ModelInputRange> modelInputRanges();

// One input outside its range (a NaN is outside every range).
struct InputOutOfRange {
    const ModelInputRange* range;
    double value;
};

[[nodiscard]] std::vector<InputOutOfRange> inputsOutOfRange(const pricer_bond::PricerRecord& record);

// Whether the field is an input of a risky zero-coupon claim: every input
// but the payment count, since a claim has no payment schedule.
[[nodiscard]] constexpr bool isClaimInput(std::string_view field) {
    return field != "paymentsPerYear";
}

}  // namespace pricer_checks
