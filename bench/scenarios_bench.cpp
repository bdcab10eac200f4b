// A book of 10,000 positions under 20 scenarios on all cores, against the
// ideal: every (row, scenario) valuation at its own cost on one thread,
// divided by the cores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/portfolio/portfolio.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
#include "pricer/scenarios/scenarios.hpp"
#include "tools/sample_book/sample_book.hpp"

namespace {

constexpr int bookRows = 10000;
constexpr int scenarioCount = 20;
// Fewer steps than the model's 200 keep a run to seconds on a shared
// machine; the runner's overhead weighs more against cheaper valuations, so
// the ratio is the harder one.
constexpr int steps = 50;

pricer_bond::BondInputs benchRecord() {
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.seriesSteps = steps;
    return record;
}

// Twenty stresses: rates up and down, asset values down, volatility up.
std::string twentyScenarios() {
    std::string csv = "scenario,r,X,sigma\n";
    for (int k = 1; k <= scenarioCount; ++k) {
        std::string name = "s";
        name += std::to_string(k);
        switch (k % 4) {
            case 0:
                csv += name + ",+0.00" + std::to_string(k % 9 + 1) + ",,\n";
                break;
            case 1:
                csv += name + ",-0.00" + std::to_string(k % 9 + 1) + ",,\n";
                break;
            case 2:
                csv += name + ",,*0.9" + std::to_string(k % 9) + ",\n";
                break;
            default:
                csv += name + ",,,+0.0" + std::to_string(k % 9 + 1) + "\n";
                break;
        }
    }
    return csv;
}

std::vector<pricer_scenarios::Scenario> scenariosOf(std::string text) {
    std::FILE* input = fmemopen(text.data(), text.size(), "r");
    pricer_portfolio::CsvRowReader reader(input);
    pricer_scenarios::ScenarioFile read = pricer_scenarios::readScenarios(reader);
    std::fclose(input);
    return read.scenarios;
}

// Every valuation of the first rows of the book, base and scenarios, one by
// one on one thread: seconds per row.
double oneRowSeconds(const std::string& book,
                     const std::vector<pricer_scenarios::Scenario>& scenarios, int rows) {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    const pricer_portfolio::PortfolioMode figures = pricer_portfolio::bondPriceMode();
    std::string text = book;
    std::FILE* input = fmemopen(text.data(), text.size(), "r");
    pricer_portfolio::CsvRowReader reader(input);
    const pricer_portfolio::PortfolioLayout layout =
        *pricer_portfolio::layoutOf(reader.next()->cells, {}).layout;
    std::vector<pricer_portfolio::PortfolioRow> resolved;
    for (int k = 0; k < rows; ++k) {
        resolved.push_back(
            pricer_portfolio::resolveRow(layout, *reader.next(), benchRecord(), k + 1));
    }
    std::fclose(input);
    const auto start = std::chrono::steady_clock::now();
    for (const pricer_portfolio::PortfolioRow& row : resolved) {
        benchmark::DoNotOptimize(figures.valueRow(row));
        for (const pricer_scenarios::Scenario& scenario : scenarios) {
            pricer_portfolio::PortfolioRow shifted = row;
            shifted.record = pricer_scenarios::shiftedRecord(row.record, scenario);
            benchmark::DoNotOptimize(figures.valueRow(shifted));
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rows;
}

void scenarioBook(benchmark::State& state) {
    const std::string book = sample_book::bookCsv(bookRows);
    const std::vector<pricer_scenarios::Scenario> scenarios = scenariosOf(twentyScenarios());
    // Every sixth row repeats a maturity, so 600 rows hold each shape alike.
    const double rowSeconds = oneRowSeconds(book, scenarios, 600);
    const pricer_portfolio::PortfolioMode mode =
        pricer_scenarios::scenarioMode(pricer_portfolio::bondPriceMode(), scenarios);
    double seconds = 0.0;
    long long iterations = 0;
    for (auto _ : state) {
        std::string text = book;
        std::FILE* input = fmemopen(text.data(), text.size(), "r");
        pricer_portfolio::CsvRowReader reader(input);
        pricer_scenarios::ScenarioTotals totals(scenarios);
        const auto start = std::chrono::steady_clock::now();
        pricer_portfolio::runPortfolioRows(
            reader, benchRecord(), mode, [] {},
            [&](const pricer_portfolio::PortfolioRow&, const pricer_portfolio::RowResult& result) {
                totals.add(result);
            });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
        std::fclose(input);
        benchmark::DoNotOptimize(totals.totals());
    }
    const double cores = tbb::info::default_concurrency();
    const double ideal = bookRows * rowSeconds / cores;
    state.counters["cores"] = cores;
    state.counters["row_ms_one_thread"] = rowSeconds * 1e3;
    state.counters["ideal_s"] = ideal;
    state.counters["over_ideal"] = (seconds / static_cast<double>(iterations)) / ideal;
}

}  // namespace

BENCHMARK(scenarioBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
