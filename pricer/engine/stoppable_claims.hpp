#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/engine/credit_params.hpp"
#include "pricer/engine/risky_claims.hpp"

namespace pricer {

// Each claim as given, claims[i].T its maturity; entry i for claims[i]. The
// claims are valued in parallel with the bits of valueClaim one at a time.
// Once stop is requested no further claim is started and nothing is
// returned: a front end that has moved on gets its cores back within one
// claim's time.
[[nodiscard]] std::optional<std::vector<ClaimValue>> valueClaims(
    std::span<const CreditParams> claims, std::stop_token stop, int steps = seriesSteps);

}  // namespace pricer
