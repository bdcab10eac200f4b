#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/bond/record_fields.hpp"
#include "pricer/model/risky_claim.hpp"

namespace pricer_checks {

// An input's range from the record's field table, with the field's name.
struct ModelInputRange {
    std::string_view field;  // the record's name: "X"
    double pricer_bond::BondInputs::*member;
    double lowest;
    bool lowestIncluded;
    double highest;
    bool highestIncluded;
    std::string_view text;  // "X > 1"
};

// The inputs that have a range, in the order their findings are told: X,
// rho, omega, sigma, eta, the payment count, beta.
[[nodiscard]] std::span<const ModelInputRange> modelInputRanges();

// Whether value lies in the range (a NaN lies in none).
[[nodiscard]] bool isInside(const ModelInputRange& range, double value);

// A risky zero-coupon claim's maturity: positive and finite. A coupon bond's
// T is told against its payment grid instead, so it is not among the ranges
// above.
[[nodiscard]] const ModelInputRange& claimMaturityRange();

// One input outside its range (a NaN is outside every range).
struct InputOutOfRange {
    const ModelInputRange* range;
    double value;
};

[[nodiscard]] std::vector<InputOutOfRange> inputsOutOfRange(const pricer_bond::BondInputs& record);

using pricer_model::ProbabilityOutOfRange;

// The first claim, in the order given, whose finite Q lies outside [0, 1] by
// more than its error estimate (none at a step count): at auto steps the
// extrapolation of Q's near 0 lands a few 1e-17 either side of it, within
// its estimate, and is no finding. An infinite estimate counts as none.
[[nodiscard]] std::optional<ProbabilityOutOfRange> firstProbabilityOutOfRange(
    std::span<const pricer_model::ClaimValue> claims);

// Whether the field is an input of a risky zero-coupon claim: every input
// but the payment count and the coupon, since a claim has neither.
[[nodiscard]] bool isClaimInput(std::string_view field);

}  // namespace pricer_checks
