#!/usr/bin/env bash
# Cross-builds the Debian package for arm64 (dpkg-buildpackage -a arm64, with Debian's multiarch
# arm64 Qt and crossbuild-essential-arm64), runs the arm64 tests that need no X server under
# qemu-user (ctest -L offscreen) and starts the packaged arm64 program on Xvfb with openbox
# (scripts/arm64/smoke-test.sh). build-arm64/ gets the packages; the build's and the tests' times
# and the packages' sizes are printed. Needs root.
#
# The build runs in a minimal Debian of this machine's release (debootstrap) kept in a cache
# outside the work tree, INSPECTION_ARM64_CACHE (/var/cache/hygiene-inspection/arm64): arm64
# libraries install beside amd64 ones only at the very same versions, which would mean upgrading
# this machine's own packages to the archive's newest, and the first run's downloads (Qt for
# arm64, the cross compiler) are not repeated. The host runs arm64 programs through qemu-user's
# binfmt handler.
#   scripts/arm64.sh [--within MINUTES]
#     --within  leaves the arm64 leg out, successfully and with a message, when it does not end
#               within MINUTES (0 or less: at once); a later run resumes with the cached system
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: scripts/arm64.sh [--within MINUTES]" >&2
  exit 2
}
within=""
if [ $# -gt 0 ]; then
  [ "$1" = --within ] && [[ "${2:-}" =~ ^-?[0-9]+$ ]] && [ $# -eq 2 ] || usage
  within=$2
fi
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- "$0" "$@"
fi
if [ -n "$within" ]; then
  if [ "$within" -le 0 ]; then
    echo "arm64.sh: no time is left for the arm64 build; it is left out"
    exit 0
  fi
  # timeout ends the whole leg, compilers and emulated tests included, and answers 124.
  status=0
  timeout --kill-after=60 "${within}m" "$0" || status=$?
  if [ "$status" -eq 124 ]; then
    echo "arm64.sh: the arm64 leg did not end within $within minutes; it is left out" \
      "(a later run resumes with the cached build system)"
    exit 0
  fi
  exit "$status"
fi

bash "$root/scripts/install-packages.sh" debootstrap qemu-user-static binfmt-support
binfmt=/proc/sys/fs/binfmt_misc
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
[ -e "$binfmt/qemu-aarch64" ] || update-binfmts --enable qemu-aarch64

release=$(. /etc/os-release && echo "$VERSION_CODENAME")
. "$root/scripts/debian-system.sh" "$release"
cache=${INSPECTION_ARM64_CACHE:-/var/cache/hygiene-inspection/arm64}
system=$cache/$release
out=$root/build-arm64
mkdir -p "$cache" "$out"
log=$out/arm64.log
: >"$log"

# A system whose making was cut short is made anew; one that was made is kept.
if [ ! -e "$system/.made" ]; then
  rm -rf --one-file-system "$system"
  echo "arm64.sh: making the build system, a minimal Debian $release, in $system"
  debootstrap --variant=minbase "$release" "$system" "$archive" >>"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; exit 1; }
  echo "$sources" >"$system/etc/apt/sources.list"
  chroot "$system" dpkg --add-architecture arm64
  touch "$system/.made"
fi

cleanup() {
  unmount_system
  rm -rf --one-file-system "$system/build"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mount_system "$system"

rm -rf --one-file-system "$system/build"
mkdir -p "$system/build/src"
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=__pycache__ -cf - . |
  tar -C "$system/build/src" -xf -

in_system() {
  chroot "$system" /usr/bin/env -i HOME=/root TERM=dumb LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -euo pipefail -c "cd /build/src && $1"
}

start=$SECONDS
# An install cut short is finished first; the arm64 and amd64 libraries move on together.
in_system '
  dpkg --configure -a
  apt-get update -q
  apt-get dist-upgrade -y -q
  apt-get install -y -q --no-install-recommends crossbuild-essential-arm64 dpkg-dev debhelper \
    lintian file qemu-user-static xvfb xauth openbox x11-utils xdotool wmctrl
  apt-get build-dep -y -q --no-install-recommends -a arm64 .' >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; echo "arm64.sh: installing the build system failed; $log" >&2; exit 1; }
echo "arm64.sh: the build system was ready after $((SECONDS - start)) s"

start=$SECONDS
in_system 'dpkg-buildpackage -a arm64 -Pcross,nocheck -us -uc -b' >>"$log" 2>&1 ||
  { tail -n 40 "$log" >&2; echo "arm64.sh: the build failed; $log" >&2; exit 1; }
echo "arm64.sh: dpkg-buildpackage -a arm64 took $((SECONDS - start)) s"
rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
cp "$system"/build/*.deb "$system"/build/*.changes "$system"/build/*.buildinfo "$out/"
for made in "$out"/*.deb; do
  echo "arm64.sh: $(basename "$made"), $(stat -c %s "$made") bytes"
done
in_system 'lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning \
  ../*.changes' || { echo "arm64.sh: lintian reports errors or warnings" >&2; exit 1; }

# All but test_shutdown: Debian 12's qemu-user refuses the clone() flags with which Qt starts a
# process (QProcess fails with EINVAL), so that test cannot start its fake logind. What it tests
# does not depend on the architecture.
start=$SECONDS
in_system 'ctest --test-dir obj-aarch64-linux-gnu -L offscreen -E "^test_shutdown\$" \
  --output-on-failure' >>"$log" 2>&1 ||
  { tail -n 60 "$log" >&2; echo "arm64.sh: the arm64 tests failed; $log" >&2; exit 1; }
echo "arm64.sh: $(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1) under qemu-user" \
  "in $((SECONDS - start)) s"

in_system 'dpkg-deb -x ../hygiene-inspection_*_arm64.deb /build/root &&
  file -b /build/root/usr/bin/hygiene-inspection &&
  tests/run_x11.sh scripts/arm64/smoke-test.sh /build/root/usr/bin/hygiene-inspection'
