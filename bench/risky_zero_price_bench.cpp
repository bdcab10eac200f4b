#include <benchmark/benchmark.h>

#include "analytics/normal_cdf.hpp"
#include "literal_pricer.hpp"
#include "pricer/model/risky_zero_price.hpp"

using namespace analytics;
using namespace pricer_model;
using namespace commands;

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

}  // namespace

BENCHMARK(normalCdfEvaluation);
BENCHMARK(riskyZeroPriceLiteral)->Unit(benchmark::kMicrosecond);
BENCHMARK(riskyZeroPriceEngine)->Unit(benchmark::kMicrosecond);
