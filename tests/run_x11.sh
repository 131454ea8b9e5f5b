#!/usr/bin/env bash
# Runs one test on a private Xvfb display with a window manager, so that window frames,
# activation and keyboard focus are real.
#   run_x11.sh [--wm openbox|xfwm4] COMMAND [ARGS...]      (openbox by default)
set -euo pipefail
wm=openbox
if [ "${1:-}" = --wm ]; then
  wm=$2
  shift 2
fi
# openbox's packaged configuration, named so that no user's own changes the tests: a file it
# cannot parse would put an error prompt in the middle of the screen, where the windows open.
case "$wm" in
  openbox) wm_command=(openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml) ;;
  xfwm4) wm_command=(xfwm4 --compositor=off --sm-client-disable) ;;
  *) echo "run_x11.sh: unknown window manager '$wm'" >&2; exit 2 ;;
esac

display_file=$(mktemp)
wm_log=$(mktemp)
wm_pid=""
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" &
xvfb=$!
# ctest kills this script alone when a test overruns its time, and traps do not run then: a
# watcher ends the server (and with it the window manager) once the script has gone.
(while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$xvfb" 2>/dev/null) </dev/null >/dev/null 2>&1 &
watcher=$!
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; kill "$xvfb" "$watcher" 2>/dev/null; rm -f "$display_file" "$wm_log"' EXIT

# The server and the window manager get a minute together, a busy machine being slow.
deadline=$((SECONDS + 60))
wait_until() {
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
# A window manager sets _NET_SUPPORTING_WM_CHECK on the root window once it manages the
# screen. Each look is bounded: a client of a server that does not answer would wait forever.
wm_manages() {
  [[ "$(timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* ]]
}

# Xvfb writes its display number once it accepts clients.
wait_until test -s "$display_file" || { echo "run_x11.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
start_wm() {
  "${wm_command[@]}" >>"$wm_log" 2>&1 &
  wm_pid=$!
  # Its end, when the server goes, is no news.
  disown "$wm_pid"
}
# A window manager that ends before it takes the screen, as openbox now and then does on a
# loaded machine, is started again.
wm_manages_or_restart() {
  wm_manages && return 0
  kill -0 "$wm_pid" 2>/dev/null || start_wm
  return 1
}
start_wm
if ! wait_until wm_manages_or_restart; then
  echo "run_x11.sh: $wm did not take the screen $DISPLAY" \
    "(Xvfb $(kill -0 "$xvfb" 2>/dev/null && echo running || echo gone)); it said:" >&2
  cat "$wm_log" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb
"$@"
