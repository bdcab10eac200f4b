#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded number of inputs
# from its seed corpus: scripts/fuzz.sh [--runs N] [--build DIR].
# Exits non-zero on any finding; the input that caused it is kept under
# DIR/findings/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=20000
build="$root/build-fuzz"
while (($#)); do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --runs=*) runs=${1#--runs=}; shift ;;
    --build) build=$2; shift 2 ;;
    --build=*) build=${1#--build=}; shift ;;
    *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

# Longest input per target, in bytes: a few dozen batch lines, and numbers far
# longer than any float or double needs.
declare -A maxLength=([batch_file_fuzz]=4096 [number_conversion_fuzz]=1024)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++ -DBREVANT_FUZZ=ON -DBREVANT_SANITIZE=ON \
  -DBREVANT_WITH_UI=OFF -DBREVANT_WITH_TESTS=OFF -DBREVANT_WITH_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" \
  --target "${!maxLength[@]}"

status=0
for target in "${!maxLength[@]}"; do
  # New inputs go to a scratch corpus; the seeds in the repository stay as
  # they are.
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target: $runs runs"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/bin/$target" -runs="$runs" -max_len="${maxLength[$target]}" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
      -dict="$root/tests/fuzz/$target.dict" "$work" "$root/tests/fuzz/corpus/$target"; then
    echo "fuzz.sh: $target found a fault; see $findings" >&2
    status=1
  fi
done
exit $status
