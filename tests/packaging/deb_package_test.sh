#!/usr/bin/env bash
# Builds the .deb from an already built tree into a folder of its own and
# checks what it carries: the four programs, both desktop entries, the
# icons, and the shared-library dependencies dpkg-shlibdeps found.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb=$(ls "$out"/brevant_*_amd64.deb)
contents=$(dpkg-deb --contents "$deb")
status=0
for path in usr/bin/brevant usr/bin/ondrelle usr/bin/brevant-cli usr/bin/ondrelle-cli \
            usr/share/applications/ usr/share/icons/hicolor/; do
  if ! grep -q "\./$path" <<<"$contents"; then
    echo "the package lacks $path" >&2
    status=1
  fi
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libtbb12 libquantlib0v5; do
  if ! grep -q "$library" <<<"$depends"; then
    echo "the package's Depends lacks $library: $depends" >&2
    status=1
  fi
done
exit $status
