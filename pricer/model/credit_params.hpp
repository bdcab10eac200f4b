#pragma once

#include "analytics/short_rate_params.hpp"

namespace pricer_model {

// The nine parameters of one risky zero-coupon price, in this order. Its eta,
// beta, alpha and r are the short-rate model's. Number is double but where
// derivatives are carried (analytics/number_kinds.hpp); the maturity is
// never a direction of differentiation.
template <typename Number>
struct BasicCreditParams {
    Number rho{};    // correlation of asset-value and short-rate shocks
    Number sigma{};  // volatility of the asset value
    Number eta{};    // volatility of the short rate
    Number beta{};   // mean-reversion speed of the short rate
    Number alpha{};  // constant of the short rate's drift alpha - beta r
    Number r{};      // short rate today
    double T = 0.0;  // maturity of the claim; also fixes the time grid
    Number X{};      // today's ratio of asset value to default threshold
    Number omega{};  // fraction of the claim lost in default
};

using CreditParams = BasicCreditParams<double>;

template <typename Number>
analytics::BasicShortRateParams<Number> shortRateOf(const BasicCreditParams<Number>& p) {
    return analytics::BasicShortRateParams<Number>{
        .r = p.r, .alpha = p.alpha, .beta = p.beta, .eta = p.eta};
}

template <typename Number>
CreditParams valuesOf(const BasicCreditParams<Number>& p) {
    using analytics::valueOf;
    return CreditParams{valueOf(p.rho),
                        valueOf(p.sigma),
                        valueOf(p.eta),
                        valueOf(p.beta),
                        valueOf(p.alpha),
                        valueOf(p.r),
                        p.T,
                        valueOf(p.X),
                        valueOf(p.omega)};
}

}  // namespace pricer_model
