// valueClaimsAtMaturities over the maturities bench/python_bench.py prices from Python:
// 10,000 evenly spaced from 0.01 to 10 years, the window's record otherwise.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/model/many_claims.hpp"

namespace {

void valueClaimsOverMaturities(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<double> maturities(count);
    // numpy.linspace(0.01, 10, count): start + i * step, the last one exact.
    const double step = (10.0 - 0.01) / static_cast<double>(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        maturities[i] = 0.01 + static_cast<double>(i) * step;
    }
    maturities.back() = 10.0;
    const pricer_model::CreditParams params =
        pricer_bond::creditParamsOf(pricer_bond::initialBondInputs());
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_model::valueClaimsAtMaturities(params, maturities));
    }
}

}  // namespace

BENCHMARK(valueClaimsOverMaturities)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
