/*
 * Values one record at several leverage ratios side by side, one curve per ratio. Each pass of the
 * loop works on its own copy of the record and writes only slot k of a vector sized beforehand, so
 * the curves need no lock and keep the order of the ratios whichever finishes first.
 */
#include "pricer/two_factor/two_factor_term_structures.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "pricer/model/beta_limit.hpp"
#include "pricer/two_factor/two_factor_claims.hpp"

namespace pricer_two_factor {

std::optional<std::vector<pricer_model::TermStructureCurve>> twoFactorTermStructures(
    pricer_model::CreditParams record, std::span<const double> leverageRatios,
    std::span<const double> maturities, std::stop_token stop, double tolerance) {
    std::vector<pricer_model::TermStructureCurve> curves(leverageRatios.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, leverageRatios.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t k = range.begin(); k != range.end(); ++k) {
                              // The beta limit is applied before the solve because
                              // hasSurvivalEquation turns down a beta of 0.
                              pricer_model::CreditParams params =
                                  pricer_model::withBetaLimit(record);
                              params.X = leverageRatios[k];
                              auto solved = twoFactorClaims(params, maturities, tolerance, stop);
                              if (!solved) {
                                  return;  // stopped
                              }
                              curves[k] = pricer_model::TermStructureCurve{
                                  .X = leverageRatios[k], .claims = std::move(solved->claims)};
                          }
                      });
    // A stopped solve leaves its slot empty, so the curves are dropped as a whole rather than
    // returned with gaps. A stop that arrives after the last solve drops them too.
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return curves;
}

}  // namespace pricer_two_factor
