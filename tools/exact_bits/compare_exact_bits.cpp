// compare-exact-bits: the exact fast forms against libm's pow and the literal
// normalCdf, bit for bit, for as many arguments as asked.
//
//     compare-exact-bits [--arguments N] [--threads T] [--seed S] [--function NAME]
//
// N arguments (default 10^7) per function and vector path, drawn in turn
// from every kind of argument. Prints, per function and path, the arguments
// compared, the mismatches (and the first few), how often libm's pow was
// called, and the time. Exits 1 on any mismatch.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>

#include "tools/exact_bits/comparison.hpp"

namespace {

using namespace exact_bits;

// A chunk of 16384 arguments is the unit of parallel work, and also of kind and seed: all its
// arguments come from one generator and are of one kind.
constexpr std::size_t chunkSize = 1 << 14;

struct Options {
    std::uint64_t arguments = 10'000'000;
    int threads = 8;
    std::uint64_t seed = 20261224;
    // Left empty, it selects every function; otherwise it must equal a text of nameOf in full,
    // such as pow(k, 3).
    std::string function;
};

// Options are read as pairs of a name and a value. An unknown name exits with 2, which keeps it
// apart from the 1 that reports mismatches.
Options optionsOf(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--arguments") {
            options.arguments = std::strtoull(value, nullptr, 10);
        } else if (name == "--threads") {
            options.threads = std::atoi(value);
        } else if (name == "--seed") {
            options.seed = std::strtoull(value, nullptr, 10);
        } else if (name == "--function") {
            options.function = value;
        } else {
            std::fprintf(stderr, "compare-exact-bits: unknown option %s\n", argv[i]);
            std::exit(2);
        }
    }
    return options;
}

Counts run(ComparedFunction function, analytics::VectorPath path, const Options& options) {
    // Rounded up, so the last chunk takes the remainder: 10,000,000 arguments make 611 chunks, of
    // which the last holds 5,760.
    const std::uint64_t chunks = (options.arguments + chunkSize - 1) / chunkSize;
    std::mutex guard;
    Counts total;
    tbb::parallel_for(std::uint64_t{0}, chunks, [&](std::uint64_t chunk) {
        const std::uint64_t start = chunk * chunkSize;
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, options.arguments - start));
        // Kinds take turns by chunk: chunks 0 and 5 are uniform, chunk 1 is log-uniform. With
        // 65,536 arguments or fewer there are at most four chunks, so at least one kind is not
        // drawn.
        const ArgumentKind kind = argumentKinds[chunk % std::size(argumentKinds)];
        // The seed depends on the chunk's number and not on the thread that runs it, so the counts
        // are the same for any number of threads. Function and path do not enter it, so each path
        // of a function is given the same arguments. The multiplier keeps the chunks of
        // neighbouring seeds apart; with a plain sum, seed 1 chunk 1 would repeat seed 2 chunk 0.
        const Counts part =
            compare(function, path, kind, options.seed * 0x9e3779b97f4a7c15 + chunk, size);
        // Only the merge is under the lock. Chunks finish in any order, so which mismatches are
        // kept as the first ones can change from run to run.
        const std::lock_guard lock(guard);
        add(total, part);
    });
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = optionsOf(argc, argv);
    // The limit holds as long as this object lives, so it must stay in scope until the last run.
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                      static_cast<std::size_t>(options.threads));
    std::printf("%-20s %-9s %14s %10s %14s %9s %9s\n", "function", "path", "arguments",
                "mismatches", "libm pow", "per arg", "seconds");
    bool allSame = true;
    for (ComparedFunction function : comparedFunctions) {
        if (!options.function.empty() && options.function != nameOf(function)) {
            continue;
        }
        for (analytics::VectorPath path :
             {analytics::VectorPath::baseline, analytics::VectorPath::avx2,
              analytics::VectorPath::avx512}) {
            // Scalar forms have no copy per path, so they run once, in the baseline's turn, and
            // are printed as scalar.
            const bool scalar = !hasPaths(function);
            if (scalar && path != analytics::VectorPath::baseline) {
                continue;
            }
            // A path that this machine lacks is reported and passed over; it does not count as a
            // mismatch.
            if (!analytics::isSupported(path)) {
                std::printf("%-20s %-9s not supported here\n",
                            std::string(nameOf(function)).c_str(),
                            std::string(analytics::nameOf(path)).c_str());
                continue;
            }
            // The time includes drawing the arguments and computing the literal results, so it is
            // not a measure of the fast forms alone.
            const auto start = std::chrono::steady_clock::now();
            const Counts counts = run(function, path, options);
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            std::printf("%-20s %-9s %14llu %10llu %14llu %8.4f%% %9.1f\n",
                        std::string(nameOf(function)).c_str(),
                        scalar ? "scalar" : std::string(analytics::nameOf(path)).c_str(),
                        static_cast<unsigned long long>(counts.arguments),
                        static_cast<unsigned long long>(counts.mismatches),
                        static_cast<unsigned long long>(counts.libmPowCalls),
                        100.0 * static_cast<double>(counts.libmPowCalls) /
                            static_cast<double>(counts.arguments),
                        seconds.count());
            std::printf("    libm pow per argument, by kind:");
            for (std::size_t kind = 0; kind < std::size(argumentKinds); ++kind) {
                std::printf(" %s %.3f%%", std::string(nameOf(argumentKinds[kind])).c_str(),
                            100.0 * static_cast<double>(counts.libmPowCallsOfKind[kind]) /
                                static_cast<double>(
                                    std::max<std::uint64_t>(1, counts.argumentsOfKind[kind])));
            }
            std::printf("\n");
            for (const Mismatch& mismatch : counts.firstMismatches) {
                std::printf("    %s\n", describe(mismatch).c_str());
            }
            // Each result shows as soon as it is known, even when the output is a pipe and later
            // runs take long.
            std::fflush(stdout);
            // A mismatch does not stop the run: the remaining functions and paths are still
            // compared, and only the exit code remembers it.
            allSame = allSame && counts.mismatches == 0;
        }
    }
    return allSame ? 0 : 1;
}
