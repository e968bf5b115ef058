#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays command sequences through the player and the real ALSA sound output into a private
# sound server. First with nothing recording the server, as on most desktops: every run must
# sound whole. Then with a recorder on the server's output, whose recording is decoded: every
# decoded sequence must equal the composed one, character for character. Both times the panel
# runs against the same server too (e2e_panel_on_air): whole sequences, a server that stops
# mid-sequence, no server, Escape mid-sequence, three quick clicks in turn.
# Usage: real_sound.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
play="$build/bin/tarvik16-play"
on_air="$build/bin/e2e_panel_on_air"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/pulse_server.sh
source "$here/lib/pulse_server.sh"
# A server left stopped by a test that failed half-way is woken, so that it can be ended.
trap 'pulse_server_continue; pulse_server_stop' EXIT

if ! pulse_server_available && [ "$SOUND_SERVER" = pipewire ]; then
  echo "SKIP: PipeWire is not installed (pipewire, wireplumber, pipewire-pulse, dbus-daemon; scripts/setup installs them)"
  exit 77
fi
pulse_server_available || { echo "FAIL: $SOUND_SERVER is missing (scripts/setup installs it)" >&2; exit 1; }
for tool in pactl parec multimon-ng; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
for program in "$play" "$on_air"; do
  [ -x "$program" ] || { echo "FAIL: $program not built" >&2; exit 1; }
done

# Ends the script with status 77 (skipped), the reason said, where PipeWire cannot run here.
pulse_server_start
failures=0

# unrecorded NAME EXPECTED TIMES PLAY-ARGUMENTS...: plays TIMES times in a row; each run must
# end without a failure and show the whole sequence.
unrecorded() {
  local name=$1 expected=$2 times=$3
  shift 3
  local run shown bad=0
  for run in $(seq "$times"); do
    if ! shown=$("$play" "$@" 2>"$PULSE_TMP/play.err" | cut -f1 | tr -d '\n') ||
      [ "$shown" != "$expected" ]; then
      echo "FAIL [$name, nothing recording, run $run]: shown '$shown': $(cat "$PULSE_TMP/play.err")" >&2
      bad=$((bad + 1))
    fi
  done
  if [ "$bad" -ne 0 ]; then
    failures=$((failures + 1))
  else
    echo "ok   [$name, nothing recording]: $times runs whole"
  fi
}

# panel_on_air NAME [RECORDING]: the panel's runs against the server as it is now.
panel_on_air() {
  if ! PULSE_PID=$PULSE_PID TARVIK_RECORDING=${2:-} QT_QPA_PLATFORM=offscreen "$on_air"; then
    echo "FAIL: the panel on the real sound output ($1)" >&2
    failures=$((failures + 1))
  fi
}

unrecorded "Highspeed, pause 1" "*62721" 10 --highspeed --pause 1 11
unrecorded "normal tones, pause 1" "*62721*6275*" 4 --pause 1 11 "3*"
panel_on_air "nothing recording"

pulse_record_start "$PULSE_TMP/recording.raw"

# check NAME EXPECTED PLAY-ARGUMENTS...: plays, then decodes the part of the recording that
# the play added, and compares it and the sequence shown with the expected one.
check() {
  local name=$1 expected=$2
  shift 2
  local from to shown decoded
  from=$(pulse_record_size)
  if ! shown=$("$play" "$@" | cut -f1 | tr -d '\n'); then
    echo "FAIL [$name]: tarvik16-play reported a failure" >&2
    failures=$((failures + 1))
  fi
  # Let the last tone's gap and the server's latency reach the recording.
  sleep 0.3
  to=$(pulse_record_size)
  decoded=$(pulse_record_slice "$from" "$to" | multimon-ng -q -c -a DTMF -t raw - |
    sed -n 's/^DTMF: //p' | tr -d '\n')
  if [ "$shown" != "$expected" ] || [ "$decoded" != "$expected" ]; then
    echo "FAIL [$name]: expected '$expected', shown '$shown', decoded '$decoded'" >&2
    failures=$((failures + 1))
  else
    echo "ok   [$name]: $decoded"
  fi
}

# Default entries: start "*", codes 6272 6273 6275 6277 3681 3683.
check "normal tones, pause 1" "*62721*6275**62777*3681A" --pause 1 11 "3*" 47 5A
check "Highspeed, pause 1" "*62777*3681#*36830" --highspeed --pause 1 47 "5#" 60
check "every other key, Highspeed" "#0CD94#B5B5B" --highspeed --pause 1 --start "#" \
  --codes "0CD9,B5B5,x,x,x,x" 14 2B
check "normal tones, pause 10" "*36839" --pause 10 69
# Repeated digits with the shortest gap: each must reach the decoder as a tone of its own.
check "repeated digits, pause 1" "*11111*11112" --pause 1 --codes "1111,1111,x,x,x,x" 11 22
check "repeated digits, Highspeed, pause 1" "*11111*11112" --highspeed --pause 1 \
  --codes "1111,1111,x,x,x,x" 11 22

panel_on_air "recorded" "$PULSE_TMP/recording.raw"

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures check(s) did not sound as composed" >&2
  exit 1
fi
echo "all sequences decoded exactly"
