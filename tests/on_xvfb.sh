# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program on a virtual X screen of its own: on_xvfb.sh WIDTHxHEIGHT PROGRAM [ARGS]
# The screen has 96 dpi and no window manager; the display and the program are stopped by
# their own process ids, and the program's exit status is the script's.
set -u
screen=$1
shift
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is missing (scripts/setup installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -dpi 96 -screen 0 "${screen}x24" 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 1 600); do
  display=$(cat "$work/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "FAIL: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi

env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit "$status"
