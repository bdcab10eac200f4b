// What quotes imply, timed: the valuations one implied value costs over the
// tests' cases, and a 1,000-row portfolio of implied X on all cores beside
// the same rows valued once each.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "number_text/field_number.hpp"
#include "pricer/calibration/calibration.hpp"
#include "pricer/portfolio/portfolio.hpp"
#include "pricer/quantities/quantities.hpp"
#include "tests/calibration/implied_cases.hpp"

namespace {

// Reports the mean number of valuations per case beside the time. The sum restarts with each pass,
// so the counter describes the last pass and does not grow with the iteration count.
void impliedValueOverTheTestsCases(benchmark::State& state) {
    const std::vector<ImpliedCase> cases = impliedCases();
    double valuations = 0;
    for (auto _ : state) {
        valuations = 0;
        for (const ImpliedCase& c : cases) {
            // The field name is dereferenced unchecked, so each case must name a field that
            // impliedFieldNamed knows.
            const auto outcome = pricer_calibration::impliedValue(
                *pricer_calibration::impliedFieldNamed(c.field), c.quantity, c.target, recordOf(c));
            // A case without an implied value adds 0 here but still counts in the divisor below,
            // which lowers the mean.
            valuations += outcome.implied ? outcome.implied->valuations : 0;
        }
    }
    state.counters["valuations_per_implied_value"] = valuations / static_cast<double>(cases.size());
}

constexpr int portfolioRows = 1000;

// Rows of maturities 0.5 to 10 years whose spreads are those of X from 1.2
// to 3, so that every quote is reached.
std::string portfolioCsv() {
    std::string csv = "id,T,spread_bp\n";
    const double maturities[] = {0.5, 1, 2, 5, 10};
    for (int row = 0; row < portfolioRows; ++row) {
        pricer_quantities::Record record = pricer_quantities::initialRecord();
        record.T = maturities[row % 5];
        // 1.8 * row is formed first, as a double, so the division does not truncate: row 0 gives
        // 1.2, row 500 gives 2.1 and row 999 gives 2.9982.
        record.X = 1.2 + 1.8 * row / portfolioRows;
        // X itself is left out of the row; the spread is its one trace, and the implied run has to
        // recover X from it.
        csv += "bond" + std::to_string(row) + "," + number_text::fieldNumberText(record.T) + "," +
               number_text::fieldNumberText(pricer_quantities::spreadBasisPoints(record)) + "\n";
    }
    return csv;
}

// Shared by both portfolio benchmarks, so they read identical text and differ in the mode alone.
// The text is built before the loop and stays untimed.
void runRows(benchmark::State& state, const pricer_portfolio::PortfolioMode& mode) {
    std::string csv = portfolioCsv();
    for (auto _ : state) {
        // Reading uses up the stream, so each iteration opens a new one over the same buffer,
        // which must outlive it.
        std::FILE* stream = fmemopen(csv.data(), csv.size(), "r");
        std::size_t bytes = 0;
        const auto summary =
            pricer_portfolio::runPortfolio(stream, pricer_quantities::initialRecord(), mode,
                                           [&](std::string_view text) { bytes += text.size(); });
        std::fclose(stream);
        benchmark::DoNotOptimize(bytes);
        // A failed row marks the benchmark as an error, so that a run with rows left unvalued does
        // not pass for a timing.
        if (summary.failedRows != 0) {
            state.SkipWithError("a row failed");
        }
    }
}

void impliedPortfolio(benchmark::State& state) {
    runRows(state, pricer_calibration::impliedPortfolioMode(
                       *pricer_calibration::impliedFieldNamed("X"),
                       pricer_quantities::Quantity::spreadBasisPoints));
}

// The yardstick for impliedPortfolio: one spread valuation per row, with no search for X.
void rowsValuedOnce(benchmark::State& state) {
    runRows(state, pricer_portfolio::PortfolioMode{
                       .columns = {"spread_bp"},
                       .quotes = {"spread_bp"},
                       .valueRow = [](const pricer_portfolio::PortfolioRow& row) {
                           return pricer_portfolio::RowResult{
                               {{pricer_quantities::spreadBasisPoints(row.record)}}, {}};
                       }});
}

}  // namespace

// Wall time is reported, since work done on other threads would not show in the main thread's CPU
// time.
BENCHMARK(impliedValueOverTheTestsCases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(impliedPortfolio)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rowsValuedOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
