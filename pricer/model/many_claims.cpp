/*
 * Runs valueClaim over many claims in a TBB parallel loop and collects the results in input order.
 * The result vector gets its full size before the loop and each index is written by one task, so
 * the tasks need no lock. Both functions share this scheme; the second also watches a stop token.
 */
#include "pricer/model/many_claims.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

namespace pricer_model {

std::vector<ClaimValue> valueClaimsAtMaturities(CreditParams params,
                                                std::span<const double> maturities, int steps,
                                                double tolerance) {
    std::vector<ClaimValue> claims(maturities.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, maturities.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              // The captured params is shared by every task, so T is set on a copy
                              // of its own; writing it in place would be a data race.
                              CreditParams claim = params;
                              claim.T = maturities[i];
                              claims[i] = valueClaim(claim, steps, tolerance);
                          }
                      });
    return claims;
}

std::optional<std::vector<ClaimValue>> valueClaims(std::span<const CreditParams> claims,
                                                   std::stop_token stop, int steps,
                                                   double tolerance) {
    std::vector<ClaimValue> values(claims.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, claims.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              if (stop.stop_requested()) {
                                  // This leaves the current range only; other ranges see the stop
                                  // at their own next check.
                                  return;
                              }
                              values[i] = valueClaim(claims[i], steps, tolerance);
                          }
                      });
    // A skipped entry is still a default ClaimValue and looks like a result, so a stop discards
    // the whole vector, even one that came after the last claim was valued.
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return values;
}

}  // namespace pricer_model
