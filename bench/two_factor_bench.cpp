// The two-factor default probability beside the 200-step series, on one
// core: a 20-date bond (T 10, two payments a year) and a term structure of
// 120 maturities from 0.05 to 30 years. Target: at most 20 times the series
// for each. Beside them, the window's X 1.2 over the window's maturities.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <oneapi/tbb/global_control.h>

#include "analytics/discount_bond.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/model/many_claims.hpp"
#include "pricer/model/term_structure.hpp"
#include "pricer/two_factor/two_factor.hpp"

namespace {

pricer_bond::BondInputs twentyDateBond() {
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.T = 10.0;
    record.paymentsPerYear = 2.0;
    return record;
}

std::vector<double> termStructureMaturities() {
    std::vector<double> maturities;
    for (int k = 0; k < 120; ++k) {
        maturities.push_back(0.05 + (30.0 - 0.05) * k / 119.0);
    }
    return maturities;
}

void seriesBond(benchmark::State& state) {
    tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    const pricer_bond::BondInputs record = twentyDateBond();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_bond::valueCouponDebt(record).value.P);
    }
}

// The same bond's dates from one solve, then the same four secant passes.
void twoFactorBond(benchmark::State& state) {
    const pricer_bond::BondInputs record = twentyDateBond();
    const pricer_model::CreditParams params = pricer_bond::creditParamsOf(record);
    std::vector<double> dates;
    for (int j = 1; j <= 20; ++j) {
        dates.push_back(j / 2.0);
    }
    for (auto _ : state) {
        const auto solved = pricer_two_factor::twoFactorDefaultProbabilities(params, dates);
        std::vector<double> prices(dates.size() + 1, 0.0);
        for (std::size_t j = 0; j < dates.size(); ++j) {
            const double discount =
                analytics::discountFactor(pricer_model::shortRateOf(params), dates[j]);
            prices[j + 1] = discount - solved->defaultProbability[j] * discount * params.omega;
        }
        benchmark::DoNotOptimize(pricer_bond::couponDebtFromPrices(record, prices).P);
        state.counters["grids"] = solved->grids;
    }
}

void seriesTermStructure(benchmark::State& state) {
    tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    const pricer_model::CreditParams params =
        pricer_bond::creditParamsOf(pricer_bond::initialBondInputs());
    const std::vector<double> maturities = termStructureMaturities();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_model::valueClaimsAtMaturities(params, maturities));
    }
}

void twoFactorTermStructure(benchmark::State& state) {
    const pricer_model::CreditParams params =
        pricer_bond::creditParamsOf(pricer_bond::initialBondInputs());
    const std::vector<double> maturities = termStructureMaturities();
    for (auto _ : state) {
        const auto solved = pricer_two_factor::twoFactorDefaultProbabilities(params, maturities);
        benchmark::DoNotOptimize(solved);
        state.counters["grids"] = solved->grids;
    }
}

// The term-structure window's other ratio X 1.2 over its own maturities,
// crowded at the short end where the threshold's layer is thin.
void twoFactorWindowAtX12(benchmark::State& state) {
    pricer_model::CreditParams params =
        pricer_bond::creditParamsOf(pricer_bond::initialBondInputs());
    params.X = 1.2;
    const std::vector<double> maturities = pricer_model::termStructureMaturities();
    for (auto _ : state) {
        const auto solved = pricer_two_factor::twoFactorDefaultProbabilities(params, maturities);
        benchmark::DoNotOptimize(solved);
        state.counters["grids"] = solved->grids;
        state.counters["settled"] =
            solved->outcome == pricer_two_factor::SolveOutcome::converged ? 1.0 : 0.0;
    }
}

}  // namespace

BENCHMARK(seriesBond)->Unit(benchmark::kMillisecond);
BENCHMARK(twoFactorBond)->Unit(benchmark::kMillisecond);
BENCHMARK(seriesTermStructure)->Unit(benchmark::kMillisecond);
BENCHMARK(twoFactorTermStructure)->Unit(benchmark::kMillisecond);
BENCHMARK(twoFactorWindowAtX12)->Unit(benchmark::kMillisecond);
