/*
 * Tabulates the whole curve into a local first, then fills report and integral from it, because
 * showRecord must find both finished; the bar returns to 0 last.
 */
#include "discount_sum/commands/run_tabulation.hpp"

#include "discount_sum/engine/discount_curve.hpp"

namespace discount_sum_commands {

void runTabulation(const analytics::ShortRateParams& params, double& integral, std::string& report,
                   analytics::ProgressSink& sink) {
    const discount_sum::DiscountCurve curve = discount_sum::tabulateDiscountCurve(params, &sink);
    report = discount_sum::discountCurveReport(curve);
    integral = curve.integral;
    sink.showRecord();
    sink.setOuterPosition(0);
}

}  // namespace discount_sum_commands
