#!/usr/bin/env bash
# Builds both programs and opens Brevant's window. Without a display it says
# so and prints the default valuation with brevant-cli instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DBREVANT_WITH_TESTS=OFF -DBREVANT_WITH_BENCH=OFF
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -x "$root/build/bin/brevant" ]]; then
  exec "$root/build/bin/brevant"
fi
echo "run: no display to open the window on; the default valuation from brevant-cli:"
exec "$root/build/bin/brevant-cli"
