#pragma once

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "pricer/model/converged_probability.hpp"
#include "pricer/model/credit_params.hpp"
#include "pricer/model/first_passage_series.hpp"
#include "pricer/model/risky_zero_price.hpp"

namespace pricer_model {

// A risky zero-coupon claim at one maturity, and the two numbers its price
// is made of, over any kind of number (analytics/number_kinds.hpp).
template <typename Number>
struct BasicClaimValue {
    double T = 0.0;               // maturity
    Number defaultProbability{};  // Q
    Number discountFactor{};      // D
    Number riskyZeroPrice{};      // D - Q D omega
    // At autoSeriesSteps: the estimate of Q's distance from the series' limit,
    // and whether it is within the tolerance; 0 and true at a step count.
    double defaultProbabilityError = 0.0;
    bool settled = true;
    bool startResolved = true;  // see ConvergedProbability
};

using ClaimValue = BasicClaimValue<double>;

// A default probability outside [0, 1]: the series' own value, kept as it
// is, but no probability (X near 1 with a small sigma, say, where the step
// misses the recursion's cancellations), and the maturity it belongs to.
struct ProbabilityOutOfRange {
    double Q;
    double T;
};

// params.T is the maturity: D first, then Q, and the price from them.
template <typename Number>
BasicClaimValue<Number> claimOf(const BasicCreditParams<Number>& params, int steps) {
    BasicClaimValue<Number> claim{.T = params.T};
    claim.discountFactor = analytics::discountFactor(shortRateOf(params), params.T);
    claim.defaultProbability = defaultProbabilityOf(params, steps);
    claim.riskyZeroPrice =
        claim.discountFactor - claim.defaultProbability * claim.discountFactor * params.omega;
    return claim;
}

// The same bits as riskyZeroPrice and defaultProbability of params with the
// series of steps steps; at autoSeriesSteps, Q is the series' limit to
// tolerance (converged_probability.hpp), D and the price formed as here.
[[nodiscard]] ClaimValue valueClaim(CreditParams params, int steps = seriesSteps,
                                    double tolerance = defaultSeriesTolerance);

// The credit spread of a risky zero-coupon claim in basis points,
// -10^4 ln(riskyZeroPrice / D) / T. A claim that loses nothing has a spread
// of 0, not -0: adding 0 turns -0 into 0 and leaves every other value as it
// is.
template <typename Number>
[[nodiscard]] Number creditSpreadBasisPoints(const BasicClaimValue<Number>& claim) {
    using std::log;
    return -1e4 * log(claim.riskyZeroPrice / claim.discountFactor) / claim.T + 0.0;
}

}  // namespace pricer_model
