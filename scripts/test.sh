#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a short bounded
# run of every fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
passed=0
failed=0
skipped=0

# Runs ctest on one build tree and adds its counts to the closing line.
run_suite() {
  local log
  log=$(mktemp)
  local status=0
  "$@" 2>&1 | tee "$log" || status=$?
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ -n "$summary" ]]; then
    local total=${summary##* out of }
    local bad=${summary#*tests passed, }
    bad=${bad%% tests failed*}
    local skips
    skips=$(grep -c -E '\(Skipped\)$' "$log" || true)
    passed=$((passed + total - bad - skips))
    failed=$((failed + bad))
    skipped=$((skipped + skips))
  fi
  rm -f "$log"
  return "$status"
}

echo "== normal build"
"$root/scripts/build.sh" "$root/build-test"
run_suite ctest --test-dir "$root/build-test" --output-on-failure --parallel "$jobs"

if [[ "${SKIP_SANITIZERS:-0}" != 1 ]]; then
  echo "== sanitizer build"
  "$root/scripts/build.sh" "$root/build-sanitize" -DBREVANT_SANITIZE=ON -DBREVANT_WITH_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  run_suite ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs"
fi

if [[ -x "$root/scripts/fuzz.sh" && "${SKIP_FUZZ:-0}" != 1 ]]; then
  echo "== fuzz targets, short runs"
  "$root/scripts/fuzz.sh" --runs "${FUZZ_RUNS:-20000}"
fi

echo "tests: $passed passed, $failed failed, $skipped skipped"
