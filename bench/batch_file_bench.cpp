/*
 * Times a batch run over a generated text file of comma-separated records, on one thread and then
 * on as many as TBB offers by default. The input is written once per process and shared by both
 * runs, before their timed loops start. Each iteration then passes the same path to runFromFile
 * with a new starting record.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include "pricer/batch/batch_file.hpp"
#include "pricer/commands/commands.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace analytics;
using namespace pricer_commands;

namespace {

constexpr int batchLines = 1000;

// Short maturities (3 to 7 payment dates) keep one iteration at one thread to
// a few seconds; the lines differ in every field.
std::filesystem::path batchFile() {
    // The static's initializer runs once; the stream closes as the lambda returns, so the file is
    // complete before a caller gets the path.
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "brevant-bench-batch.txt";
        std::ofstream out(file, std::ios::binary);
        const char* maturities[] = {"0.06", "0.08", "0.1", "0.12", "0.14"};
        const char* coupons[] = {"4", "5", "6"};
        const char* ratios[] = {"1.3", "1.4", "1.5", "1.6"};
        const char* correlations[] = {"-0.25", "0", "0.3"};
        for (int line = 0; line < batchLines; ++line) {
            out << maturities[line % 5] << ',' << coupons[line % 3] << ',' << ratios[line % 4]
                << ',' << correlations[line % 7 % 3] << '\n';
        }
        return file;
    }();
    return path;
}

void runFromFileLines(benchmark::State& state) {
    const auto requested = static_cast<int>(state.range(0));
    const int threads = requested == 0 ? tbb::info::default_concurrency() : requested;
    // The cap holds for as long as this object lives, so it must outlast the loop.
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                              static_cast<std::size_t>(threads));
    const std::filesystem::path path = batchFile();
    SilentProgressSink sink;
    std::string report;
    for (auto _ : state) {
        PricerRecord record = initialPricerRecord();
        const BatchOutcome outcome = runFromFile(record, report, sink, path);
        benchmark::DoNotOptimize(outcome.refusedLines.size());
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["threads"] = threads;
}

}  // namespace

BENCHMARK(runFromFileLines)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
