#!/usr/bin/env bash
# Installs the Windows installer silently into a fresh wine prefix of the given width reporting
# the given Windows version, checks that it chose the program built for that Windows (by the
# machine type in the installed program's PE header), starts the installed program, finds its
# main window, closes it as a user would and checks that the program ended with exit code 0;
# then uninstalls and checks that nothing of the program is left. Needs an X server with a window
# manager (tests/run_x11.sh gives one):
#   tests/run_x11.sh scripts/windows/smoke-test.sh build-windows/…-setup.exe win64|win32 \
#       win7|win10|… x64|x86|none
# With "none", the installer must refuse that Windows and install nothing.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: smoke-test.sh INSTALLER win64|win32 WINDOWS-VERSION x64|x86|none" >&2
  exit 2
fi
installer=$(realpath "$1")
windows=$3
expected=$4
title=体育卫生检查系统
say() { printf 'smoke-test (%s, %s): %s\n' "$WINEARCH" "$windows" "$*"; }
fail() { say "FAIL: $*" >&2; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/pe-machine.sh"

export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEARCH=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine names files in the Unix file system by the locale's character set: with none set, it
# cannot make the program's Chinese folder, and the installer quietly installs nothing.
export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
program_pid=""
trap '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null; wineserver --kill 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
wine wineboot --init
wine winecfg -v "$windows"
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null

if [ "$expected" = none ]; then
  status=0
  wine "$installer" /S || status=$?
  [ "$status" -ne 0 ] || fail "the installer reported success"
  installed=$(find "$WINEPREFIX/drive_c" \( -name hygiene-inspection.exe -o -name "$title.lnk" \))
  [ -z "$installed" ] || fail "the installer refused but left $installed"
  say "the installer refused (exit code $status) and installed nothing"
  exit 0
fi
wine "$installer" /S || fail "the installer ended with $?"
# A 32-bit program on 64-bit Windows goes to the 32-bit programs' folder.
program_files="Program Files"
[ "$WINEARCH" = win64 ] && [ "$expected" = x86 ] && program_files="Program Files (x86)"
folder="$WINEPREFIX/drive_c/$program_files/$title"
[ -f "$folder/hygiene-inspection.exe" ] ||
  fail "no program in $folder: $(find "$WINEPREFIX/drive_c" -name hygiene-inspection.exe)"
machine=$(pe_machine "$folder/hygiene-inspection.exe") || machine="no Windows"
[ "$machine" = "$expected" ] || fail "the installer chose the $machine program, not the $expected one"
say "the installer chose the $machine program"
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller in $folder"
shortcuts=$(find "$WINEPREFIX/drive_c" -name "$title.lnk" | sort)
grep -q '/Start Menu/Programs/' <<<"$shortcuts" || fail "no Start-menu shortcut: $shortcuts"
grep -q '/Desktop/' <<<"$shortcuts" || fail "no desktop shortcut: $shortcuts"
say "installed into $folder, with shortcuts in the Start menu and on the desktop"

wine "C:\\$program_files\\$title\\hygiene-inspection.exe" &
program_pid=$!
window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window came up"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled $title within a minute"
say "its window $window is up: $(xwininfo -id "$window" | sed -n 's/^ *Width: //p')x$(xwininfo -id "$window" | sed -n 's/^ *Height: //p')"
# The window manager's close button, as a user closes the window.
wmctrl -i -c "$window"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
say "closed; the program ended with exit code 0"

wine "C:\\$program_files\\$title\\uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 300); do
  [ -e "$folder" ] || break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder")"
[ -z "$(find "$WINEPREFIX/drive_c" -name "$title.lnk")" ] || fail "the uninstaller left shortcuts"
say "uninstalled: no folder and no shortcuts are left"
