// Ondrelle's computation: the discount factor of the short-rate model at the
// 50,000 maturities 0.01, 0.02, ..., 500 and the area under that curve by the
// right-end rectangle rule; the report text is one rendering of the curve.
//
// Contract: no Qt, no locale, namespace discount_sum. Nothing is validated;
// non-finite factors are kept and summed as they are. The tabulation moves
// only the progress's outer indicator, at every step, and never sets it back
// to 0 itself.
#pragma once

#include <string>
#include <vector>

#include "analytics/progress_observer.hpp"
#include "analytics/short_rate_params.hpp"

namespace discount_sum {

inline constexpr int discountCurveSteps = 50000;

struct DiscountCurve {
    std::vector<double> maturities;  // i x 0.01 for i = 1 ... 50,000
    std::vector<double> factors;     // D(r, t) at each maturity
    double integral = 0.0;           // 0.01 times the sum of the factors, in order
};

[[nodiscard]] DiscountCurve tabulateDiscountCurve(analytics::ShortRateParams params,
                                                  analytics::ProgressObserver* progress = nullptr);

// One "t\tD(t)\n" line per maturity, "%f" numbers ("nan", "inf" as printf
// spells them).
[[nodiscard]] std::string discountCurveReport(const DiscountCurve& curve);

// The initial parameters of every front end: r 0.075, alpha 0.06, beta 1,
// eta sqrt(0.001).
[[nodiscard]] analytics::ShortRateParams initialDiscountSumParams();

// The "Zeros" preset: alpha 0, beta 1e-8, eta 0; r is kept.
[[nodiscard]] analytics::ShortRateParams withZerosPreset(analytics::ShortRateParams params);

}  // namespace discount_sum
