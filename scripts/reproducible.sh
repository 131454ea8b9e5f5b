#!/usr/bin/env bash
# Shows that the packages build bit for bit the same: builds them once more as before, but in
# another folder at another depth, on a date 400 days later (faketime, as reprotest varies it),
# with another umask, locale and time zone, and compares what the two builds made byte for byte.
# diffoscope explains any difference; the script then fails.
#   scripts/reproducible.sh [FIRST]     the Debian packages: FIRST is a folder that
#                                       scripts/package.sh built into (build-deb by default;
#                                       built first if missing)
#   scripts/reproducible.sh --windows   the Windows zip and installer (scripts/windows.sh), both
#                                       builds with the cached Qt; left out where it is not built
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
windows=false
if [ "${1:-}" = --windows ]; then
  windows=true
  shift
fi
[ $# -le 1 ] && [[ "${1:-}" != -* ]] ||
  { echo "usage: scripts/reproducible.sh [FIRST] | --windows" >&2; exit 2; }
again=$root/build-reproducible/a/second

bash scripts/install-packages.sh faketime diffoscope-minimal

# The second build's surroundings.
varied() {
  (umask 0002 &&
    env TZ=Asia/Shanghai LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=zh_CN:en faketime -f +400d "$@")
}

# Compares the named files of two folders.
compare() {
  local first=$1 second=$2 name different=0
  shift 2
  for name in "$@"; do
    if cmp -s "$first/$name" "$second/$name"; then
      echo "reproducible.sh: $name is the same in both builds ($(sha256sum <"$first/$name" | cut -c1-16)…)"
    else
      different=1
      echo "reproducible.sh: $name differs between the builds:" >&2
      diffoscope --text - "$first/$name" "$second/$name" >&2 || true
    fi
  done
  return "$different"
}

rm -rf "$root/build-reproducible"
if $windows; then
  bash scripts/windows.sh --deps-within 0
  made=$(cd build-windows 2>/dev/null && ls -- *.zip *-setup.exe 2>/dev/null || true)
  if [ -z "$made" ]; then
    echo "reproducible.sh: no Windows build to compare (Qt for Windows is not in the cache)"
    exit 0
  fi
  # windows.sh builds into the tree it belongs to: a copy of the work tree elsewhere.
  mkdir -p "$again"
  tar --exclude=./.git --exclude='./build*' --exclude=__pycache__ -cf - . | tar -C "$again" -xf -
  # The installer keeps each file's time, which windows.sh sets; faketime would shift what stat
  # reports by its 400 days, which no real build on another date sees (NO_FAKE_STAT).
  varied env NO_FAKE_STAT=1 bash "$again/scripts/windows.sh" --deps-within 0
  # shellcheck disable=SC2086 # one name a line, none with spaces
  compare build-windows "$again/build-windows" $made
else
  first=$(realpath -m "${1:-build-deb}")
  [ -n "$(ls "$first"/*.changes 2>/dev/null)" ] || bash scripts/package.sh "$first"
  varied bash scripts/package.sh "$again/build"
  compare "$first" "$again/build" $(cd "$first" && ls -- *.deb)
fi
