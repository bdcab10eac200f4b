#pragma once

#include "analytics/short_rate_params.hpp"

namespace pricer_model {

// The nine parameters of one risky zero-coupon price, in this order. Its eta,
// beta, alpha and r are the short-rate model's.
struct CreditParams {
    double rho = 0.0;    // correlation of asset-value and short-rate shocks
    double sigma = 0.0;  // volatility of the asset value
    double eta = 0.0;    // volatility of the short rate
    double beta = 0.0;   // mean-reversion speed of the short rate
    double alpha = 0.0;  // constant of the short rate's drift alpha - beta r
    double r = 0.0;      // short rate today
    double T = 0.0;      // maturity of the claim; also fixes the time grid
    double X = 0.0;      // today's ratio of asset value to default threshold
    double omega = 0.0;  // fraction of the claim lost in default
};

inline analytics::ShortRateParams shortRateOf(const CreditParams& p) {
    return analytics::ShortRateParams{.r = p.r, .alpha = p.alpha, .beta = p.beta, .eta = p.eta};
}

}  // namespace pricer_model
