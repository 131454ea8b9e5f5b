#!/usr/bin/env bash
# Runs one test program built for Windows under wine, on Qt's windows platform, in the wine
# prefix WINEPREFIX, with the DLLs it needs found in the folders of INSPECTION_WINE_DLL_PATH
# (separated by ':'). The prefix is 64-bit unless WINEARCH says win32, and reports the Windows
# version INSPECTION_WINE_WINDOWS (win7, win10 …) where that is set. Meant to run on an X server
# (run_x11.sh).
#   run_wine.sh --prepare            makes the prefix afresh
#   run_wine.sh PROGRAM [ARGS...]
set -euo pipefail
: "${WINEPREFIX:?run_wine.sh needs WINEPREFIX}"
export WINEARCH=${WINEARCH:-win64} WINEDEBUG=-all
# wine converts file names and window titles by the locale's character set: with none set, it
# cannot write Chinese ones.
export LC_ALL=C.UTF-8
# wine would offer to fetch Mono and Gecko for a new prefix; no test needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# run_x11.sh names xcb, which the Windows Qt does not have.
unset QT_QPA_PLATFORM

if [ "${1:-}" = --prepare ]; then
  rm -rf "$WINEPREFIX"
  wine wineboot --init
  if [ -n "${INSPECTION_WINE_WINDOWS:-}" ]; then
    wine winecfg -v "$INSPECTION_WINE_WINDOWS"
  fi
  # A test that crashes ends with a backtrace on stderr instead of a dialog that waits forever.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
  wineserver --wait
  exit
fi

program=$1
shift
# Windows looks for a program's DLLs on its PATH, which wine extends by WINEPATH; the Unix file
# system is drive Z:.
winepath=""
IFS=: read -ra folders <<<"${INSPECTION_WINE_DLL_PATH:-}"
for folder in "${folders[@]}"; do
  winepath+="Z:${folder//\//\\};"
done
export WINEPATH=$winepath

# QtTest's own output does not reach wine's console: the test writes it to a file.
log=$(mktemp --suffix=.txt)
# Every wine process of the prefix ends with the test, so that the next one starts on its own
# display.
trap 'rm -f "$log"; wineserver --kill 2>/dev/null || true' EXIT
status=0
wine "$program" -platform windows -o "Z:${log//\//\\},txt" "$@" || status=$?
cat "$log"
exit "$status"
