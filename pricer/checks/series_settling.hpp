#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/model/risky_claim.hpp"

namespace pricer_checks {

// At --steps auto a default probability may not come within the tolerance of
// the series' limit by the most steps, and with the two-factor method within
// the tolerance of the model's own on the finest grid (or the record has no
// such equation); such a valuation fails, in these words.

// "the default probability at T = 30 does not settle within 1e-05 in 4000
// steps (error estimate 1.46e-05)", or, where the steps do not resolve the
// start of passage, that.
[[nodiscard]] std::string unsettledProbabilityMessage(const pricer_model::ClaimValue& claim,
                                                      double tolerance);

// The first claim of claims not settled, if any.
[[nodiscard]] const pricer_model::ClaimValue* firstUnsettledClaim(
    std::span<const pricer_model::ClaimValue> claims);

// The message for claims valued by record's method, when any did not
// settle: the first such claim's for the series; for the two-factor
// method, whose one solve answers every date, the date with the largest
// estimate, or that the record has no such equation.
[[nodiscard]] std::optional<std::string> unsettledClaimsMessage(
    const pricer_bond::BondInputs& record, std::span<const pricer_model::ClaimValue> claims);

// That message for the first payment date of record whose Q does not
// settle; nothing at a step count, or when every date's Q settles. Values
// each date's claim once, on all cores. Once stop is requested no further
// claim is started and nothing is told: the caller has moved on.
[[nodiscard]] std::optional<std::string> unsettledScheduleMessage(
    const pricer_bond::BondInputs& record, std::stop_token stop = {});

// The same for the claim at T alone, as a quote of the claim values it.
[[nodiscard]] std::optional<std::string> unsettledMaturityMessage(
    const pricer_bond::BondInputs& record, std::stop_token stop = {});

// The same for the claim at each of maturities in turn, the first that does
// not settle: a fit's quotes at the fitted values.
[[nodiscard]] std::optional<std::string> unsettledMaturitiesMessage(
    const pricer_bond::BondInputs& record, std::span<const double> maturities,
    std::stop_token stop = {});

// The same for the payment dates and the claim at T, as the risk and the
// sensitivities value them.
[[nodiscard]] std::optional<std::string> unsettledRecordMessage(
    const pricer_bond::BondInputs& record, std::stop_token stop = {});

}  // namespace pricer_checks
