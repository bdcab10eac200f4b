#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/model/risky_claim.hpp"

namespace pricer_model {

// Many claims valued in parallel, each with the bits of valueClaim one at a
// time with the series of steps steps.

// One claim per maturity, params.T replaced by each in turn; entry i for
// maturities[i].
[[nodiscard]] std::vector<ClaimValue> valueClaimsAtMaturities(
    CreditParams params, std::span<const double> maturities, int steps = seriesSteps,
    double tolerance = defaultSeriesTolerance);

// Each claim as given, claims[i].T its maturity; entry i for claims[i].
// Once stop is requested no further claim is started and nothing is
// returned: a front end that has moved on gets its cores back within one
// claim's time.
[[nodiscard]] std::optional<std::vector<ClaimValue>> valueClaims(
    std::span<const CreditParams> claims, std::stop_token stop, int steps = seriesSteps,
    double tolerance = defaultSeriesTolerance);

}  // namespace pricer_model
