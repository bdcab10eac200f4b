// ns per distribution value: the literal normalCdf one value at a time
// against the row evaluation on each vector path, over arrays of 20,000
// arguments of the range the series meets; and the same for whole
// transitions, root included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "analytics/normal_cdf.hpp"
#include "analytics/transition_row.hpp"

namespace {

// Long enough that the cost of the call itself hardly counts in the time per value.
constexpr std::size_t rowLength = 20000;

struct RowArguments {
    std::vector<double> x;
    std::vector<double> earlierMean;
    std::vector<double> earlierVariance;
    double laterMean = 0.3;
    double laterVariance = 1.0;
};

// Built once and shared by the benchmarks, so the literal and the row evaluations work on
// identical numbers. The seed is fixed, and the draws come from one generator in turn, so
// reordering them changes the data.
const RowArguments& rowArguments() {
    static const RowArguments arguments = [] {
        RowArguments made;
        std::mt19937_64 random(20261224);
        std::uniform_real_distribution<double> x(-6.0, 6.0);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (std::size_t i = 0; i < rowLength; ++i) {
            made.x.push_back(x(random));
            // The means differ by at most 0.6 either way. A draw of 3 here and 0.75 below gives a
            // mean of 0.6 and a variance of 0.75, hence a transition of 0.3 / 0.5 = 0.6.
            made.earlierMean.push_back(made.laterMean + x(random) * 0.1);
            // unit stays below 1, which keeps the variance difference positive and its root a
            // valid divisor.
            made.earlierVariance.push_back(made.laterVariance * unit(random));
        }
        return made;
    }();
    return arguments;
}

// To be called after the timed loop, when the iteration count is complete.
void setValueRate(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rowLength));
    // Values per second, inverted, is seconds per value: a row of 20,000 in 100 microseconds gives
    // 5e-9, which is 5 ns.
    state.counters["ns_per_value"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rowLength),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void normalCdfLiteralRow(benchmark::State& state) {
    const RowArguments& arguments = rowArguments();
    std::vector<double> cdf(rowLength);
    for (auto _ : state) {
        for (std::size_t i = 0; i < rowLength; ++i) {
            cdf[i] = analytics::normalCdf(arguments.x[i]);
        }
        benchmark::DoNotOptimize(cdf.data());
    }
    setValueRate(state);
}

void normalCdfFastRow(benchmark::State& state) {
    const auto path = static_cast<analytics::VectorPath>(state.range(0));
    // This check has to come before the row call, since running instructions the processor lacks
    // would end the process. The path is passed explicitly, so BREVANT_VECTOR_PATH does not affect
    // the measurement.
    if (!analytics::isSupported(path)) {
        state.SkipWithError("path not supported here");
        return;
    }
    const RowArguments& arguments = rowArguments();
    std::vector<double> cdf(rowLength);
    for (auto _ : state) {
        analytics::normalCdfRow(path, arguments.x.data(), rowLength, cdf.data());
        benchmark::DoNotOptimize(cdf.data());
    }
    setValueRate(state);
}

void transitionCdfLiteralRow(benchmark::State& state) {
    const RowArguments& arguments = rowArguments();
    std::vector<double> cdf(rowLength);
    for (auto _ : state) {
        for (std::size_t i = 0; i < rowLength; ++i) {
            // The header's literal forms written out, with the transition passed straight on and
            // never stored.
            cdf[i] = analytics::normalCdf(
                (arguments.earlierMean[i] - arguments.laterMean) /
                std::pow(arguments.laterVariance - arguments.earlierVariance[i], 0.5));
        }
        benchmark::DoNotOptimize(cdf.data());
    }
    setValueRate(state);
}

void transitionCdfFastRow(benchmark::State& state) {
    const auto path = static_cast<analytics::VectorPath>(state.range(0));
    if (!analytics::isSupported(path)) {
        state.SkipWithError("path not supported here");
        return;
    }
    const RowArguments& arguments = rowArguments();
    std::vector<double> cdf(rowLength);
    for (auto _ : state) {
        // Takes the same means and variances as the literal loop and writes only the distribution
        // values, so the two times cover the same work.
        analytics::transitionCdfRow(path, arguments.laterMean, arguments.laterVariance,
                                    arguments.earlierMean.data(), arguments.earlierVariance.data(),
                                    rowLength, cdf.data());
        benchmark::DoNotOptimize(cdf.data());
    }
    setValueRate(state);
}

// 0 baseline, 1 AVX2, 2 AVX-512.
void eachPath(benchmark::internal::Benchmark* benchmark) {
    // The benchmarks cast these numbers back to VectorPath, so they must follow the order of its
    // enumerators.
    benchmark->ArgName("path")->Arg(0)->Arg(1)->Arg(2);
}

}  // namespace

// The time shown is for a whole row; the time for one value is in the ns_per_value counter.
BENCHMARK(normalCdfLiteralRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(normalCdfFastRow)->Apply(eachPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(transitionCdfLiteralRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(transitionCdfFastRow)->Apply(eachPath)->Unit(benchmark::kMicrosecond);
