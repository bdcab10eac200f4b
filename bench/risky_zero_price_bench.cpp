/*
 * Times the engine's risky zero price against the literal pricer's on one shared record, and
 * separately times the normal CDF and the default probability at a given number of steps. Results
 * pass through DoNotOptimize, so the compiler cannot drop the calls being timed.
 */
#include <benchmark/benchmark.h>

#include "analytics/normal_cdf.hpp"
#include "literal_pricer.hpp"
#include "pricer/model/risky_zero_price.hpp"

using namespace analytics;
using namespace pricer_model;
using namespace analytics;

namespace {

CreditParams example() {
    return CreditParams{.rho = -0.25,
                        .sigma = 0.2,
                        .eta = 0.03162277660168379,
                        .beta = 1.0,
                        .alpha = 0.06,
                        .r = 0.075,
                        .T = 0.5,
                        .X = 1.4,
                        .omega = 0.3};
}

void normalCdfEvaluation(benchmark::State& state) {
    double x = -9.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normalCdf(x));
        // Sweeps -9 to 9 in about 18,000 calls, then starts over, so the time averages the range
        // rather than one point.
        x = x < 9.0 ? x + 0.001 : -9.0;
    }
}

void riskyZeroPriceEngine(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(riskyZeroPrice(example()));
    }
}

void riskyZeroPriceLiteral(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(literal::riskyZeroPrice(example()));
    }
}

// One series of N steps, near its threshold so that no row is skipped: its
// cost grows as N^2, and the counter gives it per N^2.
void defaultProbabilityOfSteps(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    CreditParams p = example();
    p.T = 30.0;
    p.X = 1.05;
    p.sigma = 0.05;
    p.eta = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(defaultProbability(p, steps));
    }
    // Inverting the rate gives seconds per N^2, printed with an SI suffix: 1 ms an iteration at N
    // = 200 is 1e-3 / 40000, shown as 25n.
    state.counters["ns_per_N2"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * steps * steps,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

}  // namespace

// Real time also feeds the inverted-rate counter, in place of the main thread's CPU time.
BENCHMARK(defaultProbabilityOfSteps)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(normalCdfEvaluation);
BENCHMARK(riskyZeroPriceLiteral)->Unit(benchmark::kMicrosecond);
BENCHMARK(riskyZeroPriceEngine)->Unit(benchmark::kMicrosecond);
