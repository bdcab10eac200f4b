#pragma once

#include <algorithm>
#include <cmath>

#include "analytics/discount_bond.hpp"
#include "analytics/exponential_remainders.hpp"
#include "pricer/model/credit_params.hpp"

namespace pricer_model {

// M(t, T) and S(t), the mean change and the variance of the log ratio of
// asset value to threshold up to t, as they enter a claim maturing at T.
template <typename Number>
struct BasicLogRatioMoments {
    Number mean;
    Number variance;
};

using LogRatioMoments = BasicLogRatioMoments<double>;

// The first-order rounding of the literal moments at t (one unit of 2^-53 in
// every term that cancels, and the step of a subnormal exp(-beta T)), or
// settled where they keep their literal values without a look at the stable
// forms: beta <= 0, t <= 0, anything not finite, and most records, whose
// rounding t sigma^2 already bounds.
struct LiteralMomentRounding {
    bool settled = true;
    double variance = 0.0;
    double mean = 0.0;
};

[[nodiscard]] LiteralMomentRounding literalMomentRoundingAt(const CreditParams& p, double t);

namespace moments_detail {

// A value and the sum of its terms' magnitudes.
template <typename Number>
struct StableForm {
    Number value;
    double scale;
};

// The remainders both stable moments read at x = beta t, formed once.
template <typename Number>
struct SharedRemainders {
    Number x;
    Number decaySecond;  // e_2(-x)
    Number decayThird;   // e_3(-x)
};

template <typename Number>
SharedRemainders<Number> sharedRemaindersOf(const BasicCreditParams<Number>& p, double t) {
    using analytics::exponentialRemainder;
    const Number x = p.beta * t;
    return {x, exponentialRemainder(2, -x), exponentialRemainder(3, -x)};
}

// (e_2(-x) - e_2(-2x)) / x as analytics::doubledDecayRemainder forms it, with
// the shared e_3(-x) below x = 1.
template <typename Number>
Number doubledDecayOf(const SharedRemainders<Number>& shared) {
    using analytics::exponentialRemainder;
    using analytics::valueOf;
    if (valueOf(shared.x) <= 1.0) {
        return 2.0 * exponentialRemainder(3, -2.0 * shared.x) - shared.decayThird;
    }
    return (shared.decaySecond - exponentialRemainder(2, -2.0 * shared.x)) / shared.x;
}

// S = t sigma^2 + rho sigma eta t^2 e_2(-beta t) + 2 eta^2 t^3 g(beta t).
template <typename Number>
StableForm<Number> stableVariance(const BasicCreditParams<Number>& p, double t,
                                  const SharedRemainders<Number>& shared) {
    using analytics::valueOf;
    const Number spread = t * (p.sigma * p.sigma);
    const Number covariance = p.rho * p.sigma * p.eta * (t * t) * shared.decaySecond;
    const Number rate = 2.0 * (p.eta * p.eta) * (t * t * t) * doubledDecayOf(shared);
    return {spread + covariance + rate,
            valueOf(spread) + std::fabs(valueOf(covariance)) + std::fabs(valueOf(rate))};
}

// M = -sigma^2 t / 2 + alpha t^2 e_2(-x) + r B(t) + rho sigma eta m_1 + eta^2 m_2
// with x = beta t, y = beta T. Below y = 1, m_1 and m_2 are taken in the
// remainders; their limits are t (t/2 - T) and t^2 (t/6 - T/2). From y = 1 on
// their brackets no longer cancel, and exp(beta (t - T)) stands for
// exp(beta t) exp(-beta T), which overflows past beta t = 709.
template <typename Number>
StableForm<Number> stableMean(const BasicCreditParams<Number>& p, double t,
                              const SharedRemainders<Number>& shared) {
    using analytics::coshRemainder;
    using analytics::exponentialRemainder;
    using analytics::valueOf;
    using std::exp;
    using std::expm1;
    const Number& beta = p.beta;
    const double T = p.T;
    const Number& x = shared.x;
    const Number y = beta * T;
    Number m1{};
    Number m2{};
    if (valueOf(y) < 1.0) {
        const Number toMaturity = exponentialRemainder(1, -y);
        m1 = t * (t * exponentialRemainder(2, x) - T * exponentialRemainder(1, x) * toMaturity);
        m2 = (t * t) * (-0.5 * T * toMaturity + 0.5 * exp(-y) * x * t * coshRemainder(x) +
                        t * shared.decayThird);
    } else {
        const Number decayToMaturity = exp(beta * (t - T));
        const Number unreverted = -expm1(-x);
        const Number settled = (x * x) * shared.decaySecond;
        m1 = (decayToMaturity * unreverted - x) / (beta * beta);
        m2 = (0.5 * decayToMaturity * (unreverted * unreverted) - settled) / (beta * beta * beta);
    }
    const Number drift = -0.5 * (p.sigma * p.sigma) * t;
    const Number level = p.alpha * (t * t) * shared.decaySecond;
    const Number start = p.r * t * exponentialRemainder(1, -x);
    const Number covariance = p.rho * p.sigma * p.eta * m1;
    const Number rate = (p.eta * p.eta) * m2;
    return {drift + level + start + covariance + rate,
            std::fabs(valueOf(drift)) + std::fabs(valueOf(level)) + std::fabs(valueOf(start)) +
                std::fabs(valueOf(covariance)) + std::fabs(valueOf(rate))};
}

}  // namespace moments_detail

// The moments at grid time t given their literal forms: each literal value
// stays, bit for bit, wherever its first-order rounding is within
// analytics::closedFormTolerance of its scale: S's own terms for S, and for M
// the larger of its own terms and the spread S^0.5 that divides it.
// Elsewhere (beta t small against large 1 / beta^n coefficients, a maturity
// of 1e-16, exp(beta t) overflowing past beta T = 709) the moment is formed
// by parameter in the remainders of the exponential series, or with
// exp(beta (t - T)) in place of exp(beta t) exp(-beta T). beta <= 0, t <= 0
// and anything not finite keep the literal values. The choice is made on the
// values, so derivatives carried along follow the form the valuation takes.
template <typename Number>
[[nodiscard]] BasicLogRatioMoments<Number> logRatioMomentsAt(const BasicCreditParams<Number>& p,
                                                             double t,
                                                             BasicLogRatioMoments<Number> literal) {
    const LiteralMomentRounding rounding = literalMomentRoundingAt(valuesOf(p), t);
    if (rounding.settled) {
        return literal;
    }
    const moments_detail::SharedRemainders<Number> shared =
        moments_detail::sharedRemaindersOf(p, t);
    const moments_detail::StableForm<Number> variance =
        moments_detail::stableVariance(p, t, shared);
    const moments_detail::StableForm<Number> mean = moments_detail::stableMean(p, t, shared);
    const bool keepVariance =
        !(rounding.variance > analytics::closedFormTolerance * variance.scale);
    const bool keepMean = !(rounding.mean > analytics::closedFormTolerance *
                                                std::max(std::sqrt(variance.scale), mean.scale));
    return {keepMean ? literal.mean : mean.value, keepVariance ? literal.variance : variance.value};
}

// Whether logRatioMomentsAt keeps both literal values at t.
[[nodiscard]] bool keepsLiteralMoments(const CreditParams& p, double t);

}  // namespace pricer_model
