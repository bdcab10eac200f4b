// The cost of the risk figures against one valuation of the same record:
// --risk may cost at most 6 valuations (the bond_price quantity) and
// --sensitivities at most 3 times --risk; compare the times of one record,
// the one_thread:1 variants holding the process to one thread. And a
// 10,000-row portfolio --risk on all cores, whose counter over_ideal is its
// time over 10,000 rows' time on one thread divided by the cores (at most
// 1.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include "pricer/portfolio/portfolio_run.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
#include "pricer/quantities/bond_price.hpp"

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/sensitivities/sensitivities.hpp"

namespace {

pricer_bond::BondInputs recordOf(benchmark::State& state) {
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    if (state.range(1) == 1) {  // ten half-yearly dates to T = 5
        record.T = 5.0;
        record.paymentsPerYear = 2.0;
    }
    if (state.range(1) == 2) {  // the same at beta 0.01: stable forms, so differences
        record.T = 5.0;
        record.paymentsPerYear = 2.0;
        record.beta = 0.01;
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
    const pricer_bond::BondInputs record = recordOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_quantities::bondPrice(record));
    }
}

void risk(benchmark::State& state) {
    const auto limit = threads(state);
    const pricer_bond::BondInputs record = recordOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_sensitivities::bondRisk(record));
    }
}

void modelSensitivities(benchmark::State& state) {
    const auto limit = threads(state);
    const pricer_bond::BondInputs record = recordOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_sensitivities::modelSensitivities(record));
    }
}

// The market measures alone (two solves to adjacent doubles and their sums)
// on the record's cash flows and value: what --risk adds to the short-rate
// figures.
void marketMeasures(benchmark::State& state) {
    const pricer_bond::BondInputs record = recordOf(state);
    const auto flows = pricer_sensitivities::undatedCashFlows(record);
    const double V = pricer_quantities::bondPrice(record);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_sensitivities::marketMeasures(
            flows, V, 0.0, record.paymentsPerYear, record.omega));
    }
}

// A dated bond's risk on a ten-date semiannual schedule, against risk at
// record 1: the schedule from QuantLib and the claims at its own times.
void datedRisk(benchmark::State& state) {
    const auto limit = threads(state);
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 2.0;
    pricer_dates::DatedTerms terms;
    terms.valuationDate = "2027-03-10";
    terms.maturityDate = "2032-01-15";
    terms.dayCount = "ACT/ACT-ICMA";
    for (auto _ : state) {
        benchmark::DoNotOptimize(pricer_sensitivities::datedBondRisk(record, terms));
    }
}

// Arguments: threads (1 for one, 0 for all), record (0: 26 weekly dates to
// T = 0.5, 1: ten half-yearly dates to T = 5, 2: those at beta 0.01, where the
// engine takes the stable forms, and the tangents with it).
void cases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"one_thread", "record"});
    for (const int oneThread : {1, 0}) {
        for (const int record : {0, 1, 2}) {
            benchmark->Args({oneThread, record});
        }
    }
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

constexpr int portfolioRows = 10000;

// Cheap bonds of one or two half-yearly dates, a few shapes in turn.
std::string portfolioText() {
    const char* shapes[] = {"0.5,1.4,5", "1,1.2,6", "1,2,5", "0.5,1.3,4"};
    std::string text = "id,T,X,C\n";
    for (int row = 0; row < portfolioRows; ++row) {
        text += std::to_string(row + 1) + "," + shapes[row % 4] + "\n";
    }
    return text;
}

pricer_bond::BondInputs portfolioBase() {
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 2.0;
    return record;
}

// One row's --risk on one thread, averaged over the shapes.
double oneRowSeconds() {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    const double shapes[][3] = {{0.5, 1.4, 5}, {1, 1.2, 6}, {1, 2, 5}, {0.5, 1.3, 4}};
    const auto start = std::chrono::steady_clock::now();
    constexpr int rounds = 25;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& shape : shapes) {
            pricer_bond::BondInputs record = portfolioBase();
            record.T = shape[0];
            record.X = shape[1];
            record.C = shape[2];
            benchmark::DoNotOptimize(pricer_sensitivities::bondRisk(record));
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           (rounds * 4);
}

void portfolioRisk(benchmark::State& state) {
    const double rowSeconds = oneRowSeconds();
    std::string text = portfolioText();
    const pricer_portfolio::PortfolioMode mode =
        pricer_portfolio::portfolioModeOf(pricer_portfolio::ValuationMode::risk);
    double seconds = 0.0;
    long long iterations = 0;
    for (auto _ : state) {
        std::FILE* input = fmemopen(text.data(), text.size(), "r");
        std::size_t written = 0;
        const auto start = std::chrono::steady_clock::now();
        pricer_portfolio::runPortfolio(input, portfolioBase(), mode,
                                       [&](std::string_view lines) { written += lines.size(); });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
        std::fclose(input);
        benchmark::DoNotOptimize(written);
    }
    const double cores = tbb::info::default_concurrency();
    state.counters["row_ms"] = rowSeconds * 1e3;
    state.counters["over_ideal"] =
        (seconds / static_cast<double>(iterations)) / (portfolioRows * rowSeconds / cores);
}

}  // namespace

BENCHMARK(portfolioRisk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(singleValuation)->Apply(cases);
BENCHMARK(risk)->Apply(cases);
BENCHMARK(marketMeasures)->ArgNames({"one_thread", "record"})->Args({1, 0})->Args({1, 1});
BENCHMARK(datedRisk)->ArgName("one_thread")->Arg(1)->Arg(0);
BENCHMARK(modelSensitivities)->Apply(cases);
