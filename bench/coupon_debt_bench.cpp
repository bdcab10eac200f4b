#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_reduce.h>

#include "analytics/normal_cdf.hpp"
#include "literal_pricer.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/commands/commands.hpp"
#include "pricer/model/risky_zero_price.hpp"

using namespace analytics;
using namespace pricer_model;
using namespace pricer_bond;
using namespace analytics;
using namespace pricer_commands;

namespace {

// Benchmark argument 0 means every core.
int threadsOf(const benchmark::State& state) {
    const auto requested = static_cast<int>(state.range(0));
    return requested == 0 ? tbb::info::default_concurrency() : requested;
}

PricerRecord withMaturity(double T) {
    PricerRecord record = initialPricerRecord();
    record.T = T;
    return record;
}

void runSingleEngine(benchmark::State& state, double T) {
    const int threads = threadsOf(state);
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                              static_cast<std::size_t>(threads));
    SilentProgressSink sink;
    std::string report;
    for (auto _ : state) {
        PricerRecord record = withMaturity(T);
        benchmark::DoNotOptimize(runSingle(record, report, sink));
        benchmark::DoNotOptimize(record.P);
    }
    state.counters["threads"] = threads;
}

void runSingleLiteral(benchmark::State& state, double T) {
    SilentProgressSink sink;
    std::string report;
    for (auto _ : state) {
        PricerRecord record = withMaturity(T);
        literal::runSingle(record, report, sink);
        benchmark::DoNotOptimize(record.P);
    }
    state.counters["threads"] = 1;
}

// The arguments the series of every payment date of a schedule meets: per
// date, the 200 threshold values a_i, and the 19,900 variance differences
// whose roots divide the transition values b_ij, with the b_ij themselves.
struct SeriesArguments {
    std::vector<double> thresholds;
    std::vector<double> spreads;
    std::vector<double> transitions;
};

SeriesArguments seriesArgumentsOf(const PricerRecord& record) {
    SeriesArguments arguments;
    for (int j = 1; j <= record.paymentsPerYear * record.T; ++j) {
        CreditParams p = creditParamsOf(record);
        p.T = j / record.paymentsPerYear;
        for (int i = 1; i <= 200; ++i) {
            const double ti = (i * p.T) * 0.005;
            arguments.thresholds.push_back(literal::thresholdTerm(i, p));
            for (int k = 1; k < i; ++k) {
                const double tk = (k * p.T) * 0.005;
                arguments.spreads.push_back(literal::varianceTerm(ti, p) -
                                            literal::varianceTerm(tk, p));
                arguments.transitions.push_back(literal::transitionTerm(i, k, p));
            }
        }
    }
    return arguments;
}

// What no exact valuation avoids: per payment date, the 20,100 normal
// distribution evaluations of the series and the 19,900 roots of the variance
// differences, at the schedule's own arguments, on one thread.
void valuationFloor(benchmark::State& state, double T) {
    const SeriesArguments arguments = seriesArgumentsOf(withMaturity(T));
    for (auto _ : state) {
        double sum = 0.0;
        for (const double a : arguments.thresholds) {
            sum = sum + normalCdf(a);
        }
        for (std::size_t k = 0; k < arguments.spreads.size(); ++k) {
            sum = sum + std::pow(arguments.spreads[k], 0.5);
            sum = sum + normalCdf(arguments.transitions[k]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["threads"] = 1;
}

// The same floor spread over every core: what this machine itself gives for
// work that needs no coordination at all, beside which the engine's scaling
// is read.
void valuationFloorParallel(benchmark::State& state, double T) {
    const SeriesArguments arguments = seriesArgumentsOf(withMaturity(T));
    const int threads = tbb::info::default_concurrency();
    const std::size_t dates = arguments.thresholds.size() / 200;
    for (auto _ : state) {
        const double sum = tbb::parallel_reduce(
            tbb::blocked_range<std::size_t>(0, dates, 1), 0.0,
            [&](const tbb::blocked_range<std::size_t>& range, double partial) {
                for (std::size_t date = range.begin(); date != range.end(); ++date) {
                    for (std::size_t i = date * 200; i < (date + 1) * 200; ++i) {
                        partial = partial + normalCdf(arguments.thresholds[i]);
                    }
                    for (std::size_t k = date * 19900; k < (date + 1) * 19900; ++k) {
                        partial = partial + std::pow(arguments.spreads[k], 0.5);
                        partial = partial + normalCdf(arguments.transitions[k]);
                    }
                }
                return partial;
            },
            [](double a, double b) { return a + b; });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["threads"] = threads;
}

}  // namespace

// The default record: 26 payment dates.
BENCHMARK_CAPTURE(runSingleLiteral, defaultRecord, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSingleEngine, defaultRecord, 0.5)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(valuationFloor, defaultRecord, 0.5)->Unit(benchmark::kMillisecond);

// T = 10: 520 payment dates.
// 8 threads shows the scaling where other load leaves fewer cores free.
BENCHMARK_CAPTURE(runSingleEngine, maturity10, 10.0)
    ->Arg(1)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(valuationFloor, maturity10, 10.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(valuationFloorParallel, maturity10, 10.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
