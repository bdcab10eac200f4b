/*
 * Values one claim by one of two routes: a given step count goes to claimOf, while autoSeriesSteps
 * takes Q, its error estimate and its flags from seriesDefaultProbability.
 */
#include "pricer/model/risky_claim.hpp"

namespace pricer_model {

ClaimValue valueClaim(CreditParams params, int steps, double tolerance) {
    // The tolerance has no effect on this route.
    if (steps != autoSeriesSteps) {
        return claimOf(params, steps);
    }
    ClaimValue claim{.T = params.T};
    // The price is formed from D and Q as claimOf forms it.
    claim.discountFactor = analytics::discountFactor(shortRateOf(params), params.T);
    const SeriesProbability Q = seriesDefaultProbability(params, steps, tolerance);
    claim.defaultProbability = Q.defaultProbability;
    claim.defaultProbabilityError = Q.error;
    claim.settled = Q.settled;
    claim.startResolved = Q.startResolved;
    // Keep the grouping (Q D) omega: another order can round differently.
    claim.riskyZeroPrice =
        claim.discountFactor - claim.defaultProbability * claim.discountFactor * params.omega;
    return claim;
}

}  // namespace pricer_model
