#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is
# missing: with apt-get as root, through sudo otherwise. Says what it does.
set -euo pipefail

packages=(
  build-essential cmake g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev libtbb-dev
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-math-dev libeigen3-dev
  libquantlib0-dev  # dates, calendars, day counts and schedules
  python3 python3-dev pybind11-dev python3-numpy python3-pandas python3-pytest python3-dask python3-distributed
  locales xvfb xauth  # xvfb-run needs xauth, which xvfb only recommends
  file  # CPack's .deb generator reads the binaries' type with file(1)
  python3-pil  # scripts/make-icons.py
  help2man  # the command-line programs' man pages, from their --help
)
if [[ "${1:-}" == "--test" ]]; then
  # The fuzz targets need clang's libFuzzer; the tests validate the
  # desktop entries with desktop-file-validate and render the man pages
  # with man and groff.
  packages+=(clang libclang-rt-14-dev desktop-file-utils man-db groff-base)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}" >&2
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
fi

# The tests prove that text does not follow the locale under a comma-decimal
# one, so that locale must exist.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "install-deps: generating the de_DE.UTF-8 locale" >&2
  as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >&2
fi
