#include <benchmark/benchmark.h>

#include <oneapi/tbb/global_control.h>

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/model/converged_probability.hpp"
#include "pricer/model/risky_zero_price.hpp"

using namespace pricer_bond;
using namespace pricer_model;

namespace {

// The window's record as a 20-date bond: T 10, two payments a year.
BondInputs twentyDateBond(int steps) {
    BondInputs record = initialBondInputs();
    record.T = 10.0;
    record.paymentsPerYear = 2.0;
    record.seriesSteps = steps;
    return record;
}

// On one core, as the cost comparison asks. Each valuation moves X by a few
// units in the last place, never back (the count runs on through every
// repetition), so no date is found among the claims converged lately: every
// iteration at auto steps climbs the ladder afresh.
void bondOnOneCore(benchmark::State& state, int steps) {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    BondInputs record = twentyDateBond(steps);
    const double X = record.X;
    static long long valuations = 0;
    for (auto _ : state) {
        record.X = X * (1.0 + 1e-15 * static_cast<double>(++valuations));
        benchmark::DoNotOptimize(valueCouponDebt(record).value.P);
    }
}

void BM_TwentyDateBond200Steps(benchmark::State& state) {
    bondOnOneCore(state, seriesSteps);
}
BENCHMARK(BM_TwentyDateBond200Steps)->Unit(benchmark::kMillisecond);

void BM_TwentyDateBondAutoSteps(benchmark::State& state) {
    bondOnOneCore(state, autoSeriesSteps);
}
BENCHMARK(BM_TwentyDateBondAutoSteps)->Unit(benchmark::kMillisecond);

void BM_TwentyDateBond2000Steps(benchmark::State& state) {
    bondOnOneCore(state, 2000);
}
BENCHMARK(BM_TwentyDateBond2000Steps)->Unit(benchmark::kMillisecond);

// The hard corner (X 1.05, sigma 0.05, T 30, a constant rate of 0.06) on one
// core: the ladder against the most steps.
CreditParams hardCorner() {
    return CreditParams{.rho = 0.0,
                        .sigma = 0.05,
                        .eta = 0.0,
                        .beta = 1.0,
                        .alpha = 0.06,
                        .r = 0.06,
                        .T = 30.0,
                        .X = 1.05,
                        .omega = 0.3};
}

void BM_HardCornerAutoSteps(benchmark::State& state) {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(climbSeriesLadder(hardCorner()).defaultProbability);
    }
}
BENCHMARK(BM_HardCornerAutoSteps)->Unit(benchmark::kMillisecond);

void BM_HardCorner4000Steps(benchmark::State& state) {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(defaultProbability(hardCorner(), mostSeriesSteps));
    }
}
BENCHMARK(BM_HardCorner4000Steps)->Unit(benchmark::kMillisecond);

}  // namespace
