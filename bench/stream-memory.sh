#!/bin/sh
# brevant-cli as a user meets it on hostile input: the peak resident memory
# for a line with a gigabyte-long number and a gigabyte-long fifth field fed
# through a pipe, for /dev/zero after a few seconds, and the time to the
# first report line when the second input line comes 3 s after the first.
# Usage: bench/stream-memory.sh [build-dir]  (default: build)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build_dir=${1:-"$(dirname "$here")/build"}
cmake --build "$build_dir" --target brevant-cli -j8 >/dev/null
cli="$build_dir/bin/brevant-cli"

gigabyte_line() {
    printf '0.5'
    head -c 1073741824 /dev/zero | tr '\0' '0'
    printf ',5,1.4,-0.25,'
    head -c 1073741824 /dev/zero | tr '\0' '9'
    printf '\n1,6,1.4,-0.25\n'
}
peak=$(gigabyte_line | /usr/bin/time -f '%M' "$cli" --file - 2>&1 >/dev/null | tail -n 1)
echo "two 1 GB fields through a pipe: peak resident ${peak} kB"

"$cli" --file /dev/zero &
pid=$!
sleep 4
read_bytes=$(awk '/^rchar:/ { print $2 }' "/proc/$pid/io")
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "/dev/zero for 4 s: ${read_bytes} bytes read, peak resident ${peak} kB"

start=$(date +%s.%N)
first=$( (echo 0.5,5,1.4,-0.25; sleep 3; echo 1,6,1.4,-0.25) | "$cli" --file - |
    { read -r line; date +%s.%N; cat >/dev/null; })
echo "first report line after $(echo "$first - $start" | bc) s (second line sent at 3 s)"
