#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/two_factor/two_factor_claims.hpp"

namespace pricer_bond {

// The record's risky zero-coupon claims at each maturity (the record's own
// T ignored), by the record's method: the series of its steps (or its
// limit), claim by claim on every core; or one two-factor solve of them
// all. Entry i for maturities[i]; the same bits with any number of threads.
// Nothing once stop is requested.
[[nodiscard]] std::optional<std::vector<pricer_model::ClaimValue>> recordClaimsAtMaturities(
    const BondInputs& record, std::span<const double> maturities, std::stop_token stop = {});

// The record's claim at its own T by its method: valueClaim's bits for the
// series.
[[nodiscard]] pricer_model::ClaimValue recordClaimAtMaturity(const BondInputs& record);

}  // namespace pricer_bond
