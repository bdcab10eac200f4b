#!/bin/sh
# Times what quotes imply and prints each figure beside its target.
# Usage: bench/run-calibration-benchmarks.sh [build-dir]  (default: build)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-"$source_dir/build"}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target calibration_benchmarks -j8

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$build_dir/bin/calibration_benchmarks" --benchmark_format=csv >"$results"

awk -F, '
    NR == 1 { for (i = 1; i <= NF; ++i) column[$i] = i; next }
    /^"/ {
        name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
        time[name] = $3
        if ("\"valuations_per_implied_value\"" in column) valuations[name] = $column["\"valuations_per_implied_value\""]
    }
    function show(label, value, target, meets) {
        printf "%-58s %9.2f   target %s   %s\n", label, value, target, meets ? "met" : "NOT MET"
    }
    END {
        v = valuations["impliedValueOverTheTestsCases"]
        show("valuations per implied value, mean over the tests cases", v, "<= 12", v <= 12)
        implied = time["impliedPortfolio"]
        once = time["rowsValuedOnce"]
        printf "1,000-row portfolio: implied X %.1f ms, rows valued once %.1f ms (all cores)\n", implied, once
        show("portfolio implied / rows valued once", implied / once, "<= 12", implied / once <= 12)
    }
' "$results"
