#!/bin/sh
# Runs the chart benchmarks on 1, 2, 4 and all cores (taskset) and prints the
# figures beside their targets: four curves within 100 ms of a change of the
# record on all cores, Ondrelle's charts within 200 ms of OK.
# Usage: bench/run-chart-benchmarks.sh [build-dir]  (default: build)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-"$source_dir/build"}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target chart_benchmarks -j8

all=$(nproc)
export QT_QPA_PLATFORM=offscreen
for cores in 1 2 4 "$all"; do
    [ "$cores" -le "$all" ] || continue
    last=$((cores - 1))
    taskset -c "0-$last" "$build_dir/bin/chart_benchmarks" --benchmark_format=csv 2>/dev/null |
        awk -F, -v cores="$cores" '
            /^"/ {
                name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
                time[name] = $3
            }
            END {
                printf "%2d cores: 4 x 120 curves %.1f ms (engine), %.1f ms (window, target <= 100 on all cores); Ondrelle redraw %.1f ms (target <= 200)\n",
                    cores, time["termStructureEngine"], time["termStructureWindow"], time["curveChartRedraw"]
            }'
done
