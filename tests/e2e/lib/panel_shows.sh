# SPDX-License-Identifier: GPL-3.0-or-later
# Starts an installed tarvik16 as the menu does (with --data-folder) on a virtual display of
# its own and waits for its panel window. Source this file; it defines one function:
#
#   panel_shows PROGRAM WORK    starts PROGRAM under Xvfb with the working directory WORK/cwd
#                               and the data folder under WORK/data; succeeds when the panel
#                               shows, the data folder was made and the working directory
#                               stayed empty; stops the program and the display again.
#
# A first start on a fresh system also builds the font cache, which on a busy machine takes
# far longer than a start usually does: the display and the window each get up to
# PANEL_SHOWS_WAIT seconds, and the wait for the window ends early when the program ends.
# Processes are stopped by their own ids.

PANEL_SHOWS_WAIT=180

panel_shows() {
  local program=$1 work=$2
  local xvfb_pid program_pid display= shown=false status=0 deadline
  for tool in Xvfb xwininfo; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; return 1; }
  done
  mkdir -p "$work/cwd" "$work/data" "$work/config"

  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  deadline=$((SECONDS + PANEL_SHOWS_WAIT))
  while [ "$SECONDS" -lt "$deadline" ]; do
    display=$(cat "$work/display" 2>/dev/null || true)
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    echo "FAIL: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    return 1
  fi

  (cd "$work/cwd" && exec env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
    XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    "$program" --data-folder) >"$work/program.log" 2>&1 &
  program_pid=$!

  deadline=$((SECONDS + PANEL_SHOWS_WAIT))
  while [ "$SECONDS" -lt "$deadline" ]; do
    # xwininfo prints titles through the locale: in the C locale (LANG unset, as in a minimal
    # install) the title's en dash fails its conversion and the title is not printed.
    if DISPLAY=":$display" LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -q 'Tarvik V1.6c   Version 0.2'; then
      shown=true
      break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done

  if ! $shown; then
    echo "FAIL: the panel did not show within $PANEL_SHOWS_WAIT s" >&2
    cat "$work/program.log" >&2
    status=1
  elif [ ! -d "$work/data/tarvik16" ]; then
    echo "FAIL: the data folder $work/data/tarvik16 was not made" >&2
    status=1
  elif [ -n "$(ls -A "$work/cwd")" ]; then
    echo "FAIL: files in the working directory: $(ls -A "$work/cwd")" >&2
    status=1
  fi
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  return "$status"
}
