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
case "$wm" in
  openbox) wm_command=(openbox --sm-disable --config-file /dev/null) ;;
  xfwm4) wm_command=(xfwm4 --compositor=off --sm-client-disable) ;;
  *) echo "run_x11.sh: unknown window manager '$wm'" >&2; exit 2 ;;
esac

display_file=$(mktemp)
wm_pid=""
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" &
xvfb=$!
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
# Xvfb writes its display number once it accepts clients; a loaded machine may take seconds.
for _ in $(seq 600); do [ -s "$display_file" ] && break; sleep 0.05; done
[ -s "$display_file" ] || { echo "run_x11.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"

"${wm_command[@]}" >/dev/null 2>&1 &
wm_pid=$!
# A window manager sets _NET_SUPPORTING_WM_CHECK on the root window once it manages the screen.
for _ in $(seq 600); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { echo "run_x11.sh: $wm did not take the screen" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
"$@"
