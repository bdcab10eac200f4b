#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a short bounded
# run of every fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)

echo "== normal build"
"$root/scripts/build.sh" "$root/build-test"
ctest --test-dir "$root/build-test" --output-on-failure --parallel "$jobs"

if [[ "${SKIP_SANITIZERS:-0}" != 1 ]]; then
  echo "== sanitizer build"
  "$root/scripts/build.sh" "$root/build-sanitize" -DBREVANT_SANITIZE=ON -DBREVANT_WITH_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs"
fi

if [[ -x "$root/scripts/fuzz.sh" && "${SKIP_FUZZ:-0}" != 1 ]]; then
  echo "== fuzz targets, short runs"
  "$root/scripts/fuzz.sh" --runs "${FUZZ_RUNS:-20000}"
fi
