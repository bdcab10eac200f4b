/*
 * Evaluates the model at each maturity into four parallel vectors and prints them as CSV, one
 * index per row.
 */
#include "discount_sum/engine/rate_curves.hpp"

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "analytics/forward_rate.hpp"
#include "discount_sum/engine/discount_curve.hpp"
#include "number_text/field_number.hpp"

namespace discount_sum {

namespace {
// Must equal the step in the tabulation, or the factors here would no longer match its bits.
constexpr double maturityStep = 0.01;
}  // namespace

RateCurves rateCurvesOf(analytics::ShortRateParams params) {
    RateCurves curves;
    curves.maturities.reserve(discountCurveSteps);
    curves.discountFactors.reserve(discountCurveSteps);
    curves.zeroRates.reserve(discountCurveSteps);
    curves.forwardRates.reserve(discountCurveSteps);
    for (int i = 1; i <= discountCurveSteps; ++i) {
        // The tabulation's maturity, the product and not i / 100.
        const double t = i * maturityStep;
        const double factor = analytics::discountFactor(params, t);
        curves.maturities.push_back(t);
        curves.discountFactors.push_back(factor);
        // t starts at 0.01, so the division is never by zero. A factor of 0.95 at t = 1 gives
        // about 0.0513; a factor of 0 gives infinity and a negative one NaN.
        curves.zeroRates.push_back(-std::log(factor) / t);
        curves.forwardRates.push_back(analytics::forwardRate(params, t));
    }
    return curves;
}

std::string rateCurvesCsv(const RateCurves& curves) {
    std::string csv = "t,discount_factor,zero_rate,forward_rate\n";
    // The maturities set the row count, so the other three vectors must be at least as long.
    for (std::size_t i = 0; i < curves.maturities.size(); ++i) {
        csv += number_text::fieldNumberText(curves.maturities[i]);
        csv += ',';
        csv += number_text::fieldNumberText(curves.discountFactors[i]);
        csv += ',';
        csv += number_text::fieldNumberText(curves.zeroRates[i]);
        csv += ',';
        csv += number_text::fieldNumberText(curves.forwardRates[i]);
        csv += '\n';
    }
    return csv;
}

}  // namespace discount_sum
