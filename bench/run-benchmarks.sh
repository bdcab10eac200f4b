#!/bin/sh
# Runs the engine's benchmarks and prints each speed ratio beside its target.
# Usage: bench/run-benchmarks.sh [build-dir]  (default: build)
# The build directory is configured and engine_benchmarks built when missing.
# REPETITIONS=n runs every benchmark n times and takes the medians.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-"$source_dir/build"}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target engine_benchmarks -j8

results=$(mktemp)
trap 'rm -f "$results"' EXIT
repetitions=${REPETITIONS:-1}
if [ "$repetitions" -gt 1 ]; then
    "$build_dir/bin/engine_benchmarks" --benchmark_format=csv \
        --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true >"$results"
else
    "$build_dir/bin/engine_benchmarks" --benchmark_format=csv >"$results"
fi

# Real time in milliseconds (every benchmark reports in ms) and the thread
# count of each run, by benchmark name; the ratios as the targets state them.
awk -F, '
    /^"/ {
        name = $1; gsub(/"/, "", name)
        if (name ~ /_(mean|stddev|cv)$/) next
        sub(/_median$/, "", name)
        time[name] = $3
        threads[name] = $NF
    }
    function show(label, value, target, meets) {
        printf "%-58s %9.2f   target %s   %s\n", label, value, target, meets ? "met" : "NOT MET"
    }
    END {
        oracle = time["runSingleLiteral/defaultRecord"]
        one = time["runSingleEngine/defaultRecord/1/real_time"]
        all = time["runSingleEngine/defaultRecord/0/real_time"]
        cores = threads["runSingleEngine/defaultRecord/0/real_time"]
        printf "threads: %d (all), 1 (one)\n", cores
        printf "runSingle default: oracle %.1f ms, engine %.2f ms (1 thread), %.3f ms (%d threads)\n", oracle, one, all, cores
        show("runSingle default, oracle / engine on 1 thread", oracle / one, ">= 8", oracle / one >= 8)
        show("runSingle default, oracle / engine on all threads", oracle / all, ">= 80", oracle / all >= 80)

        floor520 = time["valuationFloor/maturity10"]
        t10 = time["runSingleEngine/maturity10/0/real_time"]
        printf "runSingle T=10: engine %.1f ms (%d threads), %.1f ms (1 thread); floor %.1f ms (1 thread)\n", t10, cores, time["runSingleEngine/maturity10/1/real_time"], floor520
        show("runSingle T=10, engine / (floor / threads)", t10 / (floor520 / cores), "<= 1.3", t10 / (floor520 / cores) <= 1.3)

        b1 = time["runFromFileLines/1/real_time"]
        ball = time["runFromFileLines/0/real_time"]
        if (b1 > 0 && ball > 0) {
            printf "1,000-line batch: %.0f ms (1 thread), %.0f ms (%d threads)\n", b1, ball, cores
            show("batch, 1 thread / all threads (target 0.7 x threads)", b1 / ball, sprintf(">= %.1f", 0.7 * cores), b1 / ball >= 0.7 * cores)
        }

        lit = time["transitionCdfLiteralRow"]
        if (lit > 0) {
            printf "transition and normalCdf per value, literal %.1f ns", lit / 20
            for (p = 0; p <= 2; ++p) {
                fast = time["transitionCdfFastRow/path:" p]
                if (fast > 0) printf ", path %d %.1f ns (%.1fx)", p, fast / 20, lit / fast
            }
            printf "  (0 baseline, 1 AVX2, 2 AVX-512)\n"
        }

        tab = time["tabulateCurve"]
        tabFloor = time["tabulationFloor"]
        printf "tabulateDiscountCurve: %.2f ms; floor %.2f ms\n", tab, tabFloor
        show("tabulateDiscountCurve / floor", tab / tabFloor, "<= 1.5", tab / tabFloor <= 1.5)
    }
' "$results"
