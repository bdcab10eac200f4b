#include <benchmark/benchmark.h>

#include "analytics/discount_bond.hpp"
#include "analytics/report_number.hpp"
#include "discount_sum/discount_curve.hpp"

namespace {

void tabulateCurve(benchmark::State& state) {
    SilentProgressSink sink;
    for (auto _ : state) {
        DiscountSumResult result = tabulateDiscountCurve(initialDiscountSumParams(), sink);
        benchmark::DoNotOptimize(result.integral);
    }
}

// The tabulation's floor: 50,000 discount factors and 100,000 report numbers.
void tabulationFloor(benchmark::State& state) {
    const ShortRateParams params = initialDiscountSumParams();
    char text[maxReportNumberLength];
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 1; i <= discountCurveSteps; ++i) {
            const double t = i * 0.01;
            const double factor = discountFactor(params, t);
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
