/*
 * Times the tabulation of a discount curve with its text report, and beside it a plain loop over
 * the same number of steps that does only the arithmetic and number writing. The gap between the
 * two is what the tabulation and the report add.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "analytics/discount_bond.hpp"
#include "discount_sum/engine/discount_curve.hpp"
#include "number_text/report_number.hpp"

using namespace analytics;
using namespace number_text;
using namespace discount_sum;

namespace {

void tabulateCurve(benchmark::State& state) {
    for (auto _ : state) {
        const DiscountCurve curve = tabulateDiscountCurve(initialDiscountSumParams());
        const std::string report = discountCurveReport(curve);
        benchmark::DoNotOptimize(curve.integral);
        benchmark::DoNotOptimize(report.data());
    }
}

// The tabulation's floor: 50,000 discount factors and 100,000 report numbers.
void tabulationFloor(benchmark::State& state) {
    const ShortRateParams params = initialDiscountSumParams();
    char text[maxReportNumberLength];
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 1; i <= discountCurveSteps; ++i) {
            // Computed from the index, not by adding 0.01 repeatedly, so rounding errors do not
            // build up; step 50,000 gives t = 500.
            const double t = i * 0.01;
            const double factor = discountFactor(params, t);
            // Both numbers overwrite the same buffer, so the cost of assembling a report stays out
            // of the floor.
            benchmark::DoNotOptimize(writeReportNumber(text, t));
            benchmark::DoNotOptimize(writeReportNumber(text, factor));
            sum = sum + factor;
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(tabulateCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(tabulationFloor)->Unit(benchmark::kMillisecond);
