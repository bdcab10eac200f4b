#pragma once

#include "pricer/model/credit_params.hpp"

namespace pricer_model {

// M(t, T) and S(t), the mean change and the variance of the log ratio of
// asset value to threshold up to t, as they enter a claim maturing at T.
struct LogRatioMoments {
    double mean;
    double variance;
};

// The moments at grid time t given their literal forms: each literal value
// stays, bit for bit, wherever its first-order rounding (one unit of 2^-53 in
// every term that cancels, and the step of a subnormal exp(-beta T)) is
// within analytics::closedFormTolerance of its scale: S's own terms for S,
// and for M the larger of its own terms and the spread S^0.5 that divides
// it. Elsewhere (beta t small against large 1 / beta^n coefficients, a
// maturity of 1e-16, exp(beta t) overflowing past beta T = 709) the moment is
// formed by parameter in the remainders of the exponential series, or with
// exp(beta (t - T)) in place of exp(beta t) exp(-beta T). beta <= 0, t <= 0
// and anything not finite keep the literal values.
[[nodiscard]] LogRatioMoments logRatioMomentsAt(const CreditParams& p, double t,
                                                LogRatioMoments literal);

// Whether logRatioMomentsAt keeps both literal values at t.
[[nodiscard]] bool keepsLiteralMoments(const CreditParams& p, double t);

}  // namespace pricer_model
