#pragma once

#include <array>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/two_factor/two_factor_probability.hpp"

namespace pricer_two_factor {

// The inputs a two-factor default probability depends on, in the record's
// order; omega does not enter it.
enum class SlopeInput { rho, sigma, eta, beta, alpha, r, X };
inline constexpr int slopeInputCount = 7;

// Central differences of the two-factor probabilities in each input. Each
// nudged record is solved on its base's grids: the base's frame about its
// own ln X and r, and as many grids as the base climbed, so that the
// difference sees the record move and not the grid. The step for input x is
// 1e-4 s, with s = max(|x|, 0.01) for sigma, eta, alpha and r, beta for beta,
// X - 1 for X, and 1e-4 itself for rho; the curvature in r takes 1e-3 s.
// Where a step would leave the equation (rho past +-1, eta below 0) the
// difference is one-sided, of the same order by three points. Truncation
// is of order 1e-8 relative; the solver's own rounding, divided by the
// step, stays near 1e-10.
struct TwoFactorSlopes {
    TwoFactorProbabilities base;
    // slope[input][i]: dQ / d input at maturities[i].
    std::array<std::vector<double>, slopeInputCount> slope;
    // d^2 Q / dr^2 at maturities[i].
    std::vector<double> rateCurvature;
    std::array<double, slopeInputCount> step{};
};

// Nothing once stop is requested. Outside the equation (base.outcome says
// so) every slope is NaN.
[[nodiscard]] std::optional<TwoFactorSlopes> twoFactorSlopes(
    const pricer_model::CreditParams& params, std::span<const double> maturities,
    double tolerance = defaultTolerance, std::stop_token stop = {});

}  // namespace pricer_two_factor
