#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pricer/bond/pricer_record.hpp"
#include "pricer/model/risky_claim.hpp"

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

// A risky zero-coupon claim's maturity: positive and finite. A coupon bond's
// T is told against its payment grid instead, so it is not among the ranges
// above.
[[nodiscard]] const ModelInputRange& claimMaturityRange();

// One input outside its range (a NaN is outside every range).
struct InputOutOfRange {
    const ModelInputRange* range;
    double value;
};

[[nodiscard]] std::vector<InputOutOfRange> inputsOutOfRange(const pricer_bond::PricerRecord& record);

using pricer_model::ProbabilityOutOfRange;

// The first claim, in the order given, whose finite Q lies outside [0, 1].
[[nodiscard]] std::optional<ProbabilityOutOfRange> firstProbabilityOutOfRange(
    std::span<const pricer_model::ClaimValue> claims);

// Whether the field is an input of a risky zero-coupon claim: every input
// but the payment count, since a claim has no payment schedule.
[[nodiscard]] constexpr bool isClaimInput(std::string_view field) {
    return field != "paymentsPerYear";
}

}  // namespace pricer_checks
