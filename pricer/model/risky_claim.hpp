#pragma once

#include "pricer/model/converged_probability.hpp"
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
    // At autoSeriesSteps: the estimate of Q's distance from the series' limit,
    // and whether it is within the tolerance; 0 and true at a step count.
    double defaultProbabilityError = 0.0;
    bool settled = true;
    bool startResolved = true;  // see ConvergedProbability
};

// A default probability outside [0, 1]: the series' own value, kept as it
// is, but no probability (X near 1 with a small sigma, say, where the step
// misses the recursion's cancellations), and the maturity it belongs to.
struct ProbabilityOutOfRange {
    double Q;
    double T;
};

// params.T is the maturity. The same bits as riskyZeroPrice and
// defaultProbability of params with the series of steps steps; at
// autoSeriesSteps, Q is the series' limit to tolerance.
[[nodiscard]] ClaimValue valueClaim(CreditParams params, int steps = seriesSteps,
                                    double tolerance = defaultSeriesTolerance);

}  // namespace pricer_model
