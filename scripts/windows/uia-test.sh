#!/usr/bin/env bash
# Checks what a screen reader reads of the Windows program through UI Automation: each program
# FOLDER (hygiene-inspection.exe and its DLLs, as the portable zip holds it) runs under Debian 13's
# wine on Xvfb with openbox, and tests/uia/test_uia.py reads its main window and its checklist
# with the UI Automation client tests/uia/uia_dump.cpp, as Narrator and NVDA read them on
# Windows. Needs root.
#
# Debian 12's wine 8 cannot serve UI Automation clients (it has no CUIAutomation class, and
# walking a window's elements hangs its program), so the test runs in a minimal Debian 13 made
# for it with debootstrap and kept in INSPECTION_UIA_CACHE (/var/cache/hygiene-inspection/uia),
# with wine 10, and for a 32-bit program also wine32 from the i386 architecture. The client is
# cross-built here on the host, with the mingw-w64 compiler that builds the program itself, at
# the program's bitness (the PE header of hygiene-inspection.exe says which).
#   scripts/windows/uia-test.sh [--within MINUTES] FOLDER...
#     --within  leaves the test out, successfully and with a message, when the cached Debian 13
#               cannot be made or completed within MINUTES (0 or less: unless it is ready); a
#               later run resumes with what was made
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
self=$root/scripts/windows/uia-test.sh

usage() {
  echo "usage: scripts/windows/uia-test.sh [--within MINUTES] FOLDER..." >&2
  exit 2
}
say() { printf 'uia-test: %s\n' "$*"; }
within=""
if [ "${1:-}" = --within ]; then
  [[ "${2:-}" =~ ^-?[0-9]+$ ]] || usage
  within=$2
  shift 2
fi
[ $# -gt 0 ] || usage
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- "$self" ${within:+--within "$within"} "$@"
fi

# Which program a folder holds, 32- or 64-bit, from its PE header (pe_machine).
. "$(dirname "${BASH_SOURCE[0]}")/pe-machine.sh"
folders=()
machines=()
for folder in "$@"; do
  folder=$(realpath "$folder")
  [ -f "$folder/hygiene-inspection.exe" ] || { say "no hygiene-inspection.exe in $folder" >&2; exit 2; }
  machine=$(pe_machine "$folder/hygiene-inspection.exe") ||
    { say "$folder/hygiene-inspection.exe is neither an x64 nor an x86 Windows program" >&2; exit 2; }
  folders+=("$folder")
  machines+=("$machine")
done
need_x86=false
[[ " ${machines[*]} " == *" x86 "* ]] && need_x86=true

release=trixie
cache=${INSPECTION_UIA_CACHE:-/var/cache/hygiene-inspection/uia}
system=$cache/$release
log=$cache/$release.log
packages=(wine wine64 xvfb openbox x11-utils xdotool python3)
$need_x86 && packages+=(wine32:i386)

wanted=$(printf '%s\n' "${packages[@]}" | LC_ALL=C sort)
# Whether the system is made and has every package wanted. The packages installed are noted, so
# that a run needing no others asks apt nothing.
ready() {
  [ -e "$system/.packages" ] && [ -z "$(LC_ALL=C comm -23 <(echo "$wanted") "$system/.packages")" ]
}

# Makes the system, or completes one that an earlier run left unfinished: a debootstrap cut short
# starts again, with the packages it fetched already; an install cut short is finished.
prepare() {
  bash "$root/scripts/install-packages.sh" debootstrap
  . "$root/scripts/debian-system.sh" "$release"
  mkdir -p "$cache/debs"
  if [ ! -e "$system/.made" ]; then
    rm -rf --one-file-system "$system"
    say "making a minimal Debian $release in $system"
    debootstrap --variant=minbase --cache-dir="$cache/debs" "$release" "$system" "$archive" \
      >"$log" 2>&1 ||
      { tail -n 20 "$log" >&2; exit 1; }
    echo "$sources" >"$system/etc/apt/sources.list"
    touch "$system/.made"
  fi
  ready && return
  trap unmount_system EXIT
  trap 'exit 143' TERM INT
  mount_system "$system"
  say "installing ${packages[*]} in $system"
  # The fetched packages go once installed: they would add half a gigabyte to the cache.
  chroot "$system" /usr/bin/env -i HOME=/root LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -euo pipefail -c "
      dpkg --configure -a
      $($need_x86 && echo 'dpkg --add-architecture i386')
      apt-get update -q
      apt-get install -y -q --no-install-recommends ${packages[*]}
      apt-get clean" >>"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; say "installing in $system failed; $log" >&2; exit 1; }
  LC_ALL=C sort -u <(echo "$wanted") "$system/.packages" 2>/dev/null >"$system/.packages.new" ||
    echo "$wanted" >"$system/.packages.new"
  mv "$system/.packages.new" "$system/.packages"
  unmount_system
  trap - EXIT
}

if [ "${INSPECTION_UIA_PREPARE_ONLY:-}" = 1 ]; then
  prepare
  exit
fi
start=$SECONDS
if [ -z "$within" ]; then
  prepare
elif ! ready; then
  status=124
  if [ "$within" -gt 0 ]; then
    # timeout ends debootstrap and apt with it, and answers 124.
    status=0
    INSPECTION_UIA_PREPARE_ONLY=1 timeout --kill-after=60 "${within}m" "$self" "${folders[@]}" ||
      status=$?
  fi
  if [ "$status" -eq 124 ]; then
    say "the Debian $release system with wine was not ready within $within minutes; the" \
      "UI Automation test is left out (a later run resumes making it in $system)"
    exit 0
  fi
  [ "$status" -eq 0 ] || exit "$status"
fi
say "the Debian $release system was ready after $((SECONDS - start)) s"

. "$root/scripts/debian-system.sh" "$release"
cleanup() {
  unmount_system
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mount_system "$system"
# The system's /tmp is a fresh tmpfs: what is put there goes with the unmount.
work=$system/tmp/uia
mkdir -p "$work"
cp "$root/tests/run_x11.sh" "$root/tests/outside_checks.py" "$root/tests/uia/test_uia.py" "$work/"

# The client is built here rather than in the system: the compilers that build the program are
# here already, and the system stays without a compiler of its own. A static client needs no
# run-time DLLs in the prefix.
declare -A compilers=([x64]=x86_64-w64-mingw32-g++-posix [x86]=i686-w64-mingw32-g++-posix)
declare -A compiler_packages=([x64]=g++-mingw-w64-x86-64-posix [x86]=g++-mingw-w64-i686-posix)
for machine in $(printf '%s\n' "${machines[@]}" | sort -u); do
  bash "$root/scripts/install-packages.sh" "${compiler_packages[$machine]}"
  "${compilers[$machine]}" -std=c++17 -O2 -Wall -Wextra -municode -static -s \
    -o "$work/uia_dump-$machine.exe" "$root/tests/uia/uia_dump.cpp" -lole32 -loleaut32
done

failed=0
for i in "${!folders[@]}"; do
  folder=${folders[i]}
  machine=${machines[i]}
  rm -rf "$work/program"
  cp -r "$folder" "$work/program"
  say "reading $folder ($machine) through UI Automation"
  started=$SECONDS
  status=0
  chroot "$system" /usr/bin/env -i HOME=/root TERM=dumb LC_ALL=C.UTF-8 \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    /tmp/uia/run_x11.sh python3 /tmp/uia/test_uia.py "/tmp/uia/uia_dump-$machine.exe" \
    /tmp/uia/program || status=$?
  say "$folder: $([ "$status" -eq 0 ] && echo passed || echo "FAILED ($status)")" \
    "in $((SECONDS - started)) s"
  [ "$status" -eq 0 ] || failed=1
done
exit "$failed"
