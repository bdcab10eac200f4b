#include "discount_sum/engine/discount_curve.hpp"

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "number_text/report_number.hpp"

namespace discount_sum {

namespace {
constexpr double maturityStep = 0.01;      // also the weight of every factor
constexpr double progressPerStep = 0.002;  // 100 / 50,000
// "500.000000\t" plus a factor below 10 plus "\n" is the longest usual line;
// 50,000 such lines bound the usual report, so it is allocated once.
constexpr std::size_t usualReportLength = 50000 * 20;
}  // namespace

DiscountCurve tabulateDiscountCurve(analytics::ShortRateParams params,
                                    analytics::ProgressObserver* progress) {
    DiscountCurve curve;
    curve.maturities.reserve(discountCurveSteps);
    curve.factors.reserve(discountCurveSteps);
    double sum = 0.0;
    for (int i = 1; i <= discountCurveSteps; ++i) {
        if (progress != nullptr) {
            progress->setOuterPosition(static_cast<int>(i * progressPerStep));
        }
        // The product, not i / 100: the maturities are those bits exactly.
        const double t = i * maturityStep;
        const double factor = analytics::discountFactor(params, t);
        curve.maturities.push_back(t);
        curve.factors.push_back(factor);
        sum = sum + factor;
    }
    curve.integral = sum * maturityStep;
    return curve;
}

std::string discountCurveReport(const DiscountCurve& curve) {
    std::string report;
    report.reserve(usualReportLength);
    char line[2 * number_text::maxReportNumberLength + 2];
    for (std::size_t i = 0; i < curve.maturities.size(); ++i) {
        char* end = number_text::writeReportNumber(line, curve.maturities[i]);
        *end++ = '\t';
        end = number_text::writeReportNumber(end, curve.factors[i]);
        *end++ = '\n';
        report.append(line, static_cast<std::size_t>(end - line));
    }
    return report;
}

analytics::ShortRateParams initialDiscountSumParams() {
    return analytics::ShortRateParams{
        .r = 0.075, .alpha = 0.06, .beta = 1.0, .eta = std::sqrt(0.001)};
}

analytics::ShortRateParams withZerosPreset(analytics::ShortRateParams params) {
    params.alpha = 0.0;
    params.beta = 1e-8;
    params.eta = 0.0;
    return params;
}

}  // namespace discount_sum
