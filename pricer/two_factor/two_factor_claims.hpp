#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/two_factor/survival_equation.hpp"
#include "pricer/two_factor/two_factor_probability.hpp"

namespace pricer_two_factor {

// Risky zero-coupon claims with the two-factor default probability: D the
// model's own discount factor, Q from one solve of every maturity, the price
// D - Q D omega formed as the series' claims form it. Each claim's
// defaultProbabilityError is the solve's estimate and settled says whether
// every estimate met the tolerance; outside the equation every number is
// NaN and nothing is settled.
struct TwoFactorClaims {
    std::vector<pricer_model::ClaimValue> claims;  // entry i for maturities[i]
    SolveOutcome outcome = SolveOutcome::converged;
    int grids = 0;
};

// The grids a solve climbed: what a nudged record is solved on, so that a
// difference of two valuations sees the record move and not the grid.
struct GridChoice {
    GridFrame frame;
    int grids = 0;
};

// params.T is ignored. The last few solves are remembered (omega aside, which
// Q does not depend on), so a schedule checked before it is valued is solved
// once. With gridsOf, the claims are solved on the grids gridsOf chose.
[[nodiscard]] std::optional<TwoFactorClaims> twoFactorClaims(
    const pricer_model::CreditParams& params, std::span<const double> maturities,
    double tolerance = defaultTolerance, std::stop_token stop = {},
    const std::optional<GridChoice>& gridsOf = std::nullopt);

// The grids params' own solve of maturities climbs to (the solve itself
// remembered, as twoFactorClaims remembers it). Nothing once stop is
// requested, or outside the equation.
[[nodiscard]] std::optional<GridChoice> twoFactorGridChoice(
    const pricer_model::CreditParams& params, std::span<const double> maturities,
    double tolerance = defaultTolerance, std::stop_token stop = {});

}  // namespace pricer_two_factor
