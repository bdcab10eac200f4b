#!/usr/bin/env bash
# Builds the .deb from an already built tree into a folder of its own and
# checks what it carries: the four programs, both desktop entries, the
# icons, the command-line programs' man pages, which man finds where the
# package puts them, and the shared-library dependencies dpkg-shlibdeps found.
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
            usr/share/applications/ usr/share/icons/hicolor/ \
            usr/share/man/man1/brevant-cli.1 usr/share/man/man1/ondrelle-cli.1; do
  if ! grep -q "\./$path" <<<"$contents"; then
    echo "the package lacks $path" >&2
    status=1
  fi
done
dpkg-deb --extract "$deb" "$out/root"
for program in brevant-cli ondrelle-cli; do
  page=$(MANWIDTH=80 man -M "$out/root/usr/share/man" "$program" 2>&1 || true)
  if ! grep -q "^NAME" <<<"$page"; then
    echo "man $program finds no page in the package" >&2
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
