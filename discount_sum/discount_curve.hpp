// Ondrelle's computation: the discount factor of the short-rate model at the
// 50,000 maturities 0.01, 0.02, ..., 500 and the area under that curve by the
// right-end rectangle rule.
//
// Contract: no Qt, no locale. Nothing is validated; non-finite factors are
// printed ("nan", "inf", as printf's "%f" spells them) and summed as they are.
// The run drives only the sink's outer indicator, at every step, and never
// sets it back to 0 itself.
#pragma once

#include <string>

#include "analytics/progress_sink.hpp"
#include "analytics/short_rate_params.hpp"

struct DiscountSumResult {
    std::string report;     // one "t\tD(t)\n" line per maturity, "%f" numbers
    double integral = 0.0;  // 0.01 times the sum of the 50,000 factors
};

inline constexpr int discountCurveSteps = 50000;

DiscountSumResult tabulateDiscountCurve(ShortRateParams params, ProgressSink& sink);

// The window's initial record: r 0.075, alpha 0.06, beta 1, eta sqrt(0.001).
ShortRateParams initialDiscountSumParams();

// The "Zeros" preset: alpha 0, beta 1e-8, eta 0; r is kept.
ShortRateParams withZerosPreset(ShortRateParams params);
