#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/model/term_structure.hpp"
#include "pricer/two_factor/two_factor_probability.hpp"

namespace pricer_two_factor {

// One curve per leverage ratio, in the order given, each the claims of
// twoFactorClaims for the record with that X (beta 0 taken as its limit, as
// the series' curves take it) at every maturity: brevant-cli --method
// two-factor --term-structure's bits. Each curve is one single-threaded
// solve and the curves run side by side, so the bits do not depend on the
// threads. Outside the equation a curve's numbers are NaN and nothing in it
// is settled. Nothing once stop is requested.
[[nodiscard]] std::optional<std::vector<pricer_model::TermStructureCurve>> twoFactorTermStructures(
    pricer_model::CreditParams record, std::span<const double> leverageRatios,
    std::span<const double> maturities, std::stop_token stop = {},
    double tolerance = defaultTolerance);

}  // namespace pricer_two_factor
