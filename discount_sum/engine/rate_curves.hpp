#pragma once

#include <string>
#include <vector>

#include "analytics/short_rate_params.hpp"

namespace discount_sum {

// The discount curve of the tabulation and the two rates read from it, at the
// tabulation's 50,000 maturities: the factors are the tabulation's bits.
struct RateCurves {
    std::vector<double> maturities;       // i x 0.01 for i = 1 ... 50,000
    std::vector<double> discountFactors;  // D(r, t)
    std::vector<double> zeroRates;        // -ln D(t) / t
    std::vector<double> forwardRates;     // -d ln D / dt, from the closed form
};

[[nodiscard]] RateCurves rateCurvesOf(analytics::ShortRateParams params);

// CSV: the header "t,discount_factor,zero_rate,forward_rate", then one line
// per maturity, every number in shortest round-trip form, lines ended by
// "\n".
[[nodiscard]] std::string rateCurvesCsv(const RateCurves& curves);

}  // namespace discount_sum
