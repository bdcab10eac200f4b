#pragma once

#include <span>
#include <vector>

#include "pricer/engine/credit_params.hpp"
#include "pricer/engine/risky_zero_price.hpp"

namespace pricer {

// A risky zero-coupon claim at one maturity, and the two numbers its price
// is made of.
struct ClaimValue {
    double T = 0.0;                   // maturity
    double defaultProbability = 0.0;  // Q
    double discountFactor = 0.0;      // D
    double riskyZeroPrice = 0.0;      // D - Q D omega
};

// params.T is the maturity. The same bits as riskyZeroPrice and
// defaultProbability of params with the series of steps steps.
[[nodiscard]] ClaimValue valueClaim(CreditParams params, int steps = seriesSteps);

// One claim per maturity, params.T replaced by each in turn; entry i for
// maturities[i]. The maturities are valued in parallel, with the same bits
// as valueClaim one at a time.
[[nodiscard]] std::vector<ClaimValue> valueClaims(CreditParams params,
                                                  std::span<const double> maturities,
                                                  int steps = seriesSteps);

}  // namespace pricer
