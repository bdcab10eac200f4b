#pragma once

#include "pricer/model/credit_params.hpp"
#include "pricer/model/risky_zero_price.hpp"

namespace pricer_model {

// A risky zero-coupon claim at one maturity, and the two numbers its price
// is made of.
struct ClaimValue {
    double T = 0.0;                   // maturity
    double defaultProbability = 0.0;  // Q
    double discountFactor = 0.0;      // D
    double riskyZeroPrice = 0.0;      // D - Q D omega
};

// A default probability outside [0, 1]: the series' own value, kept as it
// is, but no probability (X near 1 with a small sigma, say, where the step
// misses the recursion's cancellations), and the maturity it belongs to.
struct ProbabilityOutOfRange {
    double Q;
    double T;
};

// params.T is the maturity. The same bits as riskyZeroPrice and
// defaultProbability of params with the series of steps steps.
[[nodiscard]] ClaimValue valueClaim(CreditParams params, int steps = seriesSteps);

}  // namespace pricer_model
