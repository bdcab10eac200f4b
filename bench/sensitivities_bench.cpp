// The cost of the risk figures against one valuation of the same record:
// --risk may cost at most 6 valuations and --sensitivities at most 3 times
// --risk. Run with --benchmark_filter and compare the times of one record;
// the "/1" variants hold the process to one thread.
#include <benchmark/benchmark.h>

#include <optional>

#include <oneapi/tbb/global_control.h>

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/sensitivities/sensitivities.hpp"

namespace {

pricer_bond::PricerRecord recordOf(benchmark::State& state) {
    pricer_bond::PricerRecord record = pricer_bond::initialPricerRecord();
    if (state.range(1) == 1) {  // ten half-yearly dates to T = 5
        record.T = 5.0;
        record.paymentsPerYear = 2.0;
    }
    return record;
}

std::optional<tbb::global_control> threads(benchmark::State& state) {
    std::optional<tbb::global_control> limit;
    if (state.range(0) == 1) {
        limit.emplace(tbb::global_control::max_allowed_parallelism, 1);
    }
    return limit;
}

void singleValuation(benchmark::State& state) {
    const auto limit = threads(state);
    const pricer_bond::PricerRecord record = recordOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_bond::valueCouponDebt(record));
    }
}

void risk(benchmark::State& state) {
    const auto limit = threads(state);
    const pricer_bond::PricerRecord record = recordOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sensitivities::bondRisk(record));
    }
}

void modelSensitivities(benchmark::State& state) {
    const auto limit = threads(state);
    const pricer_bond::PricerRecord record = recordOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sensitivities::modelSensitivities(record));
    }
}

// Arguments: threads (1 for one, 0 for all), record (0: 26 weekly dates to
// T = 0.5, 1: ten half-yearly dates to T = 5).
void cases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"one_thread", "record"});
    for (const int oneThread : {1, 0}) {
        for (const int record : {0, 1}) {
            benchmark->Args({oneThread, record});
        }
    }
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(singleValuation)->Apply(cases);
BENCHMARK(risk)->Apply(cases);
BENCHMARK(modelSensitivities)->Apply(cases);
