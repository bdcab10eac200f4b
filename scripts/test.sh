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

# Runs ctest on one build tree and adds the counts of its JUnit report to
# the closing line.
run_suite() {
  local dir=$1
  local junit
  junit=$(mktemp --suffix=.xml)
  local status=0
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --output-junit "$junit" ||
    status=$?
  if [[ -s "$junit" ]]; then
    local counts
    counts=$(/usr/bin/python3 - "$junit" <<'PYTHON'
import sys
import xml.etree.ElementTree as ElementTree

suite = ElementTree.parse(sys.argv[1]).getroot()
tests, failures, skipped, disabled = (
    int(suite.get(name, 0)) for name in ("tests", "failures", "skipped", "disabled"))
print(tests - failures - skipped - disabled, failures, skipped + disabled)
PYTHON
)
    local suite_passed suite_failed suite_skipped
    read -r suite_passed suite_failed suite_skipped <<<"$counts"
    passed=$((passed + suite_passed))
    failed=$((failed + suite_failed))
    skipped=$((skipped + suite_skipped))
  fi
  rm -f "$junit"
  return "$status"
}

echo "== normal build"
"$root/scripts/build.sh" "$root/build-test"
run_suite "$root/build-test"

if [[ "${SKIP_SANITIZERS:-0}" != 1 ]]; then
  echo "== sanitizer build"
  "$root/scripts/build.sh" "$root/build-sanitize" -DBREVANT_SANITIZE=ON -DBREVANT_WITH_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  run_suite "$root/build-sanitize"
fi

if [[ -x "$root/scripts/fuzz.sh" && "${SKIP_FUZZ:-0}" != 1 ]]; then
  echo "== fuzz targets, short runs"
  "$root/scripts/fuzz.sh" --runs "${FUZZ_RUNS:-20000}"
fi

echo "tests: $passed passed, $failed failed, $skipped skipped"
