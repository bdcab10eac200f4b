#!/usr/bin/env bash
# Renders both windows from the real dialogs, headless, before and after a
# run, their chart windows and their About boxes, into docs/screenshots/*.png (shown in the
# README and docs/windows.md): scripts/screenshots.sh [BUILD_DIR [OUTPUT_DIR]].
# QT_QPA_PLATFORM=xcb renders on the current X display instead. Headless, the
# screen is a wide one, so that every window has its full size beside the
# dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
out=${2:-$root/docs/screenshots}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBREVANT_WITH_UI=ON -DBREVANT_WITH_TESTS=ON >/dev/null
cmake --build "$dir" --target ondrelle_screenshot brevant_screenshot --parallel "$jobs" >/dev/null
mkdir -p "$out"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen:configfile=$root/tools/screenshots/screen.json}
# The same look on every machine: the fonts and style Qt picks by itself,
# not a desktop's theme or scaling.
unset QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
export QT_AUTO_SCREEN_SCALE_FACTOR=0
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
"$dir/bin/ondrelle_screenshot" "$out"
"$dir/bin/brevant_screenshot" "$out"
