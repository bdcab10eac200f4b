#pragma once

#include "analytics/short_rate_params.hpp"

namespace analytics {

// B(T) = (1 - exp(-beta T)) / beta.
double bondB(double beta, double T);

// A(T) of the zero-coupon bond; reads alpha, beta and eta.
double bondA(ShortRateParams params, double T);

// D(r, T) = exp(A(T) - B(T) r): A first, then B. For beta > 0 where the
// rounding of those differences could move D by more than
// closedFormTolerance relative (a small beta T against large eta^2 / beta^3,
// alpha / beta^2 or r / beta), D is formed from the same exponent grouped by
// parameter, in the remainders of the exponential series, which does not
// cancel: its beta -> 0 limit is exp(-r T - alpha T^2 / 2 + eta^2 T^3 / 6).
double discountFactor(ShortRateParams params, double T);

// Whether discountFactor keeps exp(A - B r) as the formulas read it.
[[nodiscard]] bool keepsLiteralDiscountFactor(ShortRateParams params, double T);

// The relative error a closed form may carry before its stable form replaces
// it: the literal form's first-order rounding, one unit of 2^-53 in every
// term that cancels, must stay below this fraction of the result's scale.
inline constexpr double closedFormTolerance = 1e-9;

}  // namespace analytics
