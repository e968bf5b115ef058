#!/usr/bin/env bash
# The sound output chosen by its stable name, against a private sound server with two sinks:
# tarvik16-ctl devices lists both, the tones sound on the chosen sink and on no other, at the
# level and twist asked, and a sink that has gone is no longer listed and is reported by its
# name and description before anything sounds.
# Usage: sound_choice.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
sound_to="$build/bin/e2e_sound_to"
ctl="$build/bin/tarvik16-ctl"
levels="$build/bin/e2e_tone_levels"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/pulse_server.sh
source "$here/lib/pulse_server.sh"

other_pid=
stop_other() {
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null && wait "$other_pid" 2>/dev/null
  other_pid=
}
trap 'stop_other; pulse_server_stop' EXIT

for tool in pulseaudio pactl parec multimon-ng; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
for program in "$sound_to" "$ctl" "$levels"; do
  [ -x "$program" ] || { echo "FAIL: $program not built" >&2; exit 1; }
done

pulse_server_start
module=$(pactl load-module module-null-sink sink_name=tarvik_other rate=44100 channels=1 \
  "sink_properties=\"device.description='Zweite Ausgabe'\"")

# Both sinks recorded, each into its own file.
pulse_record_start "$PULSE_TMP/first.raw"
other_file="$PULSE_TMP/other.raw"
: >"$other_file"
parec -d tarvik_other.monitor --raw --format=s16le --rate=22050 --channels=1 \
  --latency-msec=10 >"$other_file" &
other_pid=$!
for _ in $(seq 100); do
  [ -s "$other_file" ] && break
  sleep 0.05
done
[ -s "$other_file" ] || { echo "FAIL: nothing recorded from the second sink" >&2; exit 1; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

size_of() {
  local size
  size=$(stat -c %s "$1")
  echo $((size - size % 2))
}

# decoded FILE FROM: the DTMF keys in FILE from byte FROM on.
decoded() {
  dd if="$1" iflag=skip_bytes skip="$2" bs=65536 status=none |
    multimon-ng -q -c -a DTMF -t raw - | sed -n 's/^DTMF: //p' | tr -d '\n'
}

# play_on SINK DESCRIPTION KEYS: plays, then prints what each sink heard as "first/other".
play_on() {
  local first_from other_from
  first_from=$(size_of "$PULSE_TMP/first.raw")
  other_from=$(size_of "$other_file")
  "$sound_to" "$1" "$2" "$3" 2>"$PULSE_TMP/play.err" || echo "exit $?" >>"$PULSE_TMP/play.err"
  # Let the last tone and the server's latency reach the recordings.
  sleep 0.3
  echo "$(decoded "$PULSE_TMP/first.raw" "$first_from")/$(decoded "$other_file" "$other_from")"
}

# sound_lines: the sound outputs that tarvik16-ctl devices lists, one "name|description" a line.
sound_lines() {
  "$ctl" devices | awk -F '\t' '$1 == "sound" { print $2 "|" $3 }'
}

listed=$(sound_lines)
expected=$'default|Standardausgabe des Systems\ntarvik_sink|Null Output\ntarvik_other|Zweite Ausgabe'
[ "$listed" = "$expected" ] || fail "listed sound outputs: '$listed'"
if "$ctl" devices now >/dev/null 2>&1; then
  fail "devices took an operand"
fi

heard=$(play_on tarvik_other "Zweite Ausgabe" "123A")
[ "$heard" = "/123A" ] || fail "played on the second sink, heard (first/other) '$heard': $(cat "$PULSE_TMP/play.err")"
heard=$(play_on tarvik_sink "" "456B")
[ "$heard" = "456B/" ] || fail "played on the first sink, heard (first/other) '$heard': $(cat "$PULSE_TMP/play.err")"

# level_check LEVEL TWIST: four keys played at that level and twist on the first sink, each
# group measured from the recording.
level_check() {
  local from measured
  from=$(size_of "$PULSE_TMP/first.raw")
  "$sound_to" tarvik_sink "" "1A*D" "$1" "$2" 2>"$PULSE_TMP/play.err" ||
    fail "level $1 dBFS, twist $2 dB did not play: $(cat "$PULSE_TMP/play.err")"
  sleep 0.3
  if ! measured=$(dd if="$PULSE_TMP/first.raw" iflag=skip_bytes skip="$from" bs=65536 status=none |
    "$levels" 22050 "$1" "$2" 4); then
    fail "level $1 dBFS, twist $2 dB measured:"$'\n'"$measured"
  fi
}
level_check -12 0
level_check -20 4
level_check -35 -3
level_check -8 -6

pactl unload-module "$module"
listed=$(sound_lines)
[ "$listed" = $'default|Standardausgabe des Systems\ntarvik_sink|Null Output' ] ||
  fail "listed sound outputs once the second sink has gone: '$listed'"
heard=$(play_on tarvik_other "Zweite Ausgabe" "789C")
message=$(head -n 1 "$PULSE_TMP/play.err")
[ "$message" = "tarvik_other (Zweite Ausgabe) ist nicht angeschlossen" ] ||
  fail "a gone sink was reported as '$message'"
grep -qx "exit 1" "$PULSE_TMP/play.err" || fail "a gone sink did not end the stream in a failure"
[ "$heard" = "/" ] || fail "a gone sink, heard (first/other) '$heard'"

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures check(s) of the chosen sound output" >&2
  exit 1
fi
echo "tones on the chosen sink only; a gone sink reported"
