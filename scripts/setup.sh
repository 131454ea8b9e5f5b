#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need; with --tests, also
# those of the test suite, the sanitizer and fuzzer builds, the benchmark and the package checks.
# With --windows, those that pack the Windows program instead (scripts/windows.sh), and with
# --tests too, those that run it under wine. Every name exists on Debian 12 and Debian 13. Safe to
# run again.
#   scripts/setup.sh [--windows] [--tests]
set -euo pipefail

usage() {
  echo "usage: scripts/setup.sh [--windows] [--tests]" >&2
  exit 2
}
tests=false
windows=false
for option in "$@"; do
  case "$option" in
    --tests) tests=true ;;
    --windows) windows=true ;;
    *) usage ;;
  esac
done

if $windows; then
  # The cross-build's own tools come with scripts/windows/build-deps.sh.
  packages=(nsis zip qt6-translations-l10n qttranslations5-l10n dpkg-dev)
  if $tests; then
    packages+=(wine wine64 xvfb openbox xfwm4 xdotool wmctrl x11-utils)
    # The 32-bit program runs in a 32-bit wine prefix too, which takes wine's i386 half.
    packages+=(wine32:i386)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture i386; else sudo dpkg --add-architecture i386; fi
    fi
  fi
else
  packages=(
    # build
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libjpeg62-turbo-dev
    # fonts: a CJK face for the GUI font and a Song face standing in for 宋体
    fonts-noto-cjk fonts-arphic-uming fontconfig
    # Qt's own texts (buttons, edit menus) in Chinese
    qt6-translations-l10n
  )
fi
if $tests && ! $windows; then
  packages+=(
    # running the GUI tests on a real X server with a window manager
    xvfb xauth openbox xfwm4 x11-utils xdotool wmctrl
    # the fake logind on a private bus
    dbus dbus-x11 python3-dbusmock
    # reading the windows through the accessibility bus
    at-spi2-core python3-pyatspi
    # the sanitizer build, the fuzzers, the leak check and the benchmark's baselines
    clang libclang-rt-dev valgrind libjpeg-turbo-progs
    # loading the machine while the suite runs (scripts/stress-tests.sh)
    stress-ng
    # making the assets
    python3 python3-pil
    # checking the install tree and that the versions agree (tests/test_packaging.py)
    desktop-file-utils appstream dpkg-dev
  )
fi

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
