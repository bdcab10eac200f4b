#pragma once

#include <cmath>

#include "analytics/exponential_remainders.hpp"
#include "analytics/short_rate_params.hpp"

namespace analytics {

// The relative error a closed form may carry before its stable form replaces
// it: the literal form's first-order rounding, one unit of 2^-53 in every
// term that cancels, must stay below this fraction of the result's scale.
inline constexpr double closedFormTolerance = 1e-9;

// Every formula here is written once over any kind of number
// (number_kinds.hpp); with doubles it gives the valuation's bits.

// B(T) = (1 - exp(-beta T)) / beta.
template <typename Number>
Number bondB(const Number& beta, double T) {
    using std::exp;
    return (1.0 - exp(-beta * T)) / beta;
}

// A(T) of the zero-coupon bond; reads alpha, beta and eta.
template <typename Number>
Number bondA(const BasicShortRateParams<Number>& params, double T) {
    using std::exp;
    using std::pow;
    const Number& beta = params.beta;
    const Number& alpha = params.alpha;
    const Number etaSquared = pow(params.eta, 2);
    const Number betaSquared = pow(beta, 2);
    const Number betaCubed = pow(beta, 3);
    // The three terms are added in this order; 0.5 and 0.25 multiply eta^2
    // before the division, and the last exponent is (beta T) times -2.
    return (exp(-beta * T) - 1.0) * (etaSquared / betaCubed - alpha / betaSquared) +
           T * (0.5 * etaSquared / betaSquared - alpha / beta) -
           (exp(beta * T * -2.0) - 1.0) * (0.25 * etaSquared / betaCubed);
}

// Whether discountFactor keeps exp(A - B r) as the formulas read it.
[[nodiscard]] bool keepsLiteralDiscountFactor(ShortRateParams params, double T);

// A - B r = -alpha T^2 e_2(-beta T) + eta^2 T^3 g(beta T) - r T e_1(-beta T),
// which does not cancel at a small beta T.
template <typename Number>
Number stableDiscountExponent(const BasicShortRateParams<Number>& params, double T) {
    const Number y = params.beta * T;
    const Number etaSquared = params.eta * params.eta;
    const Number a = -params.alpha * (T * T) * exponentialRemainder(2, -y) +
                     etaSquared * (T * T * T) * doubledDecayRemainder(y);
    const Number b = T * exponentialRemainder(1, -y);
    return a - b * params.r;
}

// D(r, T) = exp(A(T) - B(T) r): A first, then B. For beta > 0 where the
// rounding of those differences could move D by more than
// closedFormTolerance relative (a small beta T against large eta^2 / beta^3,
// alpha / beta^2 or r / beta), D is formed from the same exponent grouped by
// parameter, in the remainders of the exponential series, which does not
// cancel: its beta -> 0 limit is exp(-r T - alpha T^2 / 2 + eta^2 T^3 / 6).
template <typename Number>
Number discountFactor(const BasicShortRateParams<Number>& params, double T) {
    using std::exp;
    const Number a = bondA(params, T);
    const Number b = bondB(params.beta, T);
    const Number literal = exp(a - b * params.r);
    if (!keepsLiteralDiscountFactor(valuesOf(params), T)) {
        return exp(stableDiscountExponent(params, T));
    }
    return literal;
}

}  // namespace analytics
