#!/usr/bin/env bash
# Starts a program on the display that DISPLAY names (tests/run_x11.sh gives one with a window
# manager), waits for its main window 体育卫生检查系统, closes that window as the window manager's
# close button does and checks that the program ends with exit code 0. The program gets only the
# fake desktop opener and no system bus, so neither a browser nor a restart can happen.
#   tests/run_x11.sh scripts/arm64/smoke-test.sh PROGRAM
set -euo pipefail
program=$1
title=体育卫生检查系统
tests=$(cd "$(dirname "$0")/../../tests" && pwd)
say() { printf 'smoke-test: %s\n' "$*"; }
fail() { say "FAIL: $*" >&2; exit 1; }

program_pid=""
trap '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null' EXIT
start=$SECONDS
env PATH="$tests/fakebin:$PATH" DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/no-system-bus \
  "$program" &
program_pid=$!
window=""
# Under qemu-user the program takes a while to start.
for _ in $(seq 1200); do
  window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) || true
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window came up"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled $title within two minutes"
say "its window $window is up after $((SECONDS - start)) s:" \
  "$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')x$(xwininfo -id "$window" | sed -n 's/^ *Height: //p')"
wmctrl -i -c "$window"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
say "closed; the program ended with exit code 0"
