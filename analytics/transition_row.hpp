#pragma once

#include <cstddef>

#include "analytics/vector_path.hpp"

namespace analytics {

// A row of the default-probability series at once: its transitions and their
// distribution values, over arrays, with the bits of the literal forms
//     transition[j] = (earlierMean[j] - laterMean) / pow(laterVariance - earlierVariance[j], 0.5)
//     cdf[j] = normalCdf(transition[j]).
// The powers and roots are formed exactly and taken where their rounding is
// clear (analytics/exact_powers.hpp); libm's pow and exp give the rest, so
// every path (analytics/vector_path.hpp) gives the same bits. The output may
// not overlap the inputs.

void normalCdfRow(const double* x, std::size_t count, double* cdf);
void normalCdfRow(VectorPath path, const double* x, std::size_t count, double* cdf);

void transitionRow(double laterMean, double laterVariance, const double* earlierMean,
                   const double* earlierVariance, std::size_t count, double* transition);
void transitionRow(VectorPath path, double laterMean, double laterVariance,
                   const double* earlierMean, const double* earlierVariance, std::size_t count,
                   double* transition);

void transitionCdfRow(double laterMean, double laterVariance, const double* earlierMean,
                      const double* earlierVariance, std::size_t count, double* cdf);
void transitionCdfRow(VectorPath path, double laterMean, double laterVariance,
                      const double* earlierMean, const double* earlierVariance, std::size_t count,
                      double* cdf);

}  // namespace analytics
