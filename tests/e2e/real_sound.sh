#!/usr/bin/env bash
# Plays command sequences through the player and the real ALSA sound output into a private
# sound server, records what the server received and decodes the DTMF tones of the recording.
# Every decoded sequence must equal the composed one, character for character. Then runs the
# panel against the same server (e2e_panel_on_air): a server that stops mid-sequence, no server,
# Escape mid-sequence.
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

for tool in pulseaudio pactl parec multimon-ng; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
for program in "$play" "$on_air"; do
  [ -x "$program" ] || { echo "FAIL: $program not built" >&2; exit 1; }
done

pulse_server_start
pulse_record_start "$PULSE_TMP/recording.raw"
failures=0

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

if ! PULSE_PID=$PULSE_PID TARVIK_RECORDING="$PULSE_TMP/recording.raw" QT_QPA_PLATFORM=offscreen \
  "$on_air"; then
  echo "FAIL: the panel on the real sound output" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures sequence(s) did not sound as composed" >&2
  exit 1
fi
echo "all sequences decoded exactly"
