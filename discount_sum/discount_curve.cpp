#include "discount_sum/discount_curve.hpp"

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "analytics/report_number.hpp"

namespace {
constexpr double maturityStep = 0.01;      // also the weight of every factor
constexpr double progressPerStep = 0.002;  // 100 / 50,000
// "500.000000\t" plus a factor below 10 plus "\n" is the longest usual line;
// 50,000 such lines bound the usual report, so it is allocated once.
constexpr std::size_t usualReportLength = 50000 * 20;
}  // namespace

DiscountSumResult tabulateDiscountCurve(ShortRateParams params, ProgressSink& sink) {
    DiscountSumResult result;
    std::string& report = result.report;
    report.reserve(usualReportLength);
    char line[2 * maxReportNumberLength + 2];
    double sum = 0.0;
    for (int i = 1; i <= discountCurveSteps; ++i) {
        sink.setOuterPosition(static_cast<int>(i * progressPerStep));
        // The product, not i / 100: the maturities are those bits exactly.
        const double t = i * maturityStep;
        const double factor = discountFactor(params, t);
        char* end = writeReportNumber(line, t);
        *end++ = '\t';
        end = writeReportNumber(end, factor);
        *end++ = '\n';
        report.append(line, static_cast<std::size_t>(end - line));
        sum = sum + factor;
    }
    result.integral = sum * maturityStep;
    return result;
}

ShortRateParams initialDiscountSumParams() {
    return ShortRateParams{.r = 0.075, .alpha = 0.06, .beta = 1.0, .eta = std::sqrt(0.001)};
}

ShortRateParams withZerosPreset(ShortRateParams params) {
    params.alpha = 0.0;
    params.beta = 1e-8;
    params.eta = 0.0;
    return params;
}
