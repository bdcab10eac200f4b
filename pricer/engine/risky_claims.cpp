/*
 * Values risky zero-coupon claims singly or one per maturity in parallel. The parallel form runs
 * the single one on each maturity and shares only read-only inputs between tasks, so the order of
 * completion cannot change a result.
 */
#include "pricer/engine/risky_claims.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "analytics/discount_bond.hpp"
#include "pricer/engine/risky_zero_price.hpp"

namespace pricer {

ClaimValue valueClaim(CreditParams params, int steps) {
    ClaimValue claim{.T = params.T};
    // The price is formed from D and Q exactly as riskyZeroPrice forms it.
    claim.discountFactor = analytics::discountFactor(shortRateOf(params), params.T);
    claim.defaultProbability = defaultProbability(params, steps);
    // D = 0.95, Q = 0.1 and omega = 0.4 give 0.95 - 0.038 = 0.912. Regrouping the product could
    // change the last bits.
    claim.riskyZeroPrice =
        claim.discountFactor - claim.defaultProbability * claim.discountFactor * params.omega;
    return claim;
}

std::vector<ClaimValue> valueClaims(CreditParams params, std::span<const double> maturities,
                                    int steps) {
    // Sized before the loop, so each task writes its own entry and nothing reallocates.
    std::vector<ClaimValue> claims(maturities.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, maturities.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              // A copy per maturity: params is captured by reference, and setting
                              // T in it would be a data race.
                              CreditParams claim = params;
                              claim.T = maturities[i];
                              claims[i] = valueClaim(claim, steps);
                          }
                      });
    return claims;
}

}  // namespace pricer
