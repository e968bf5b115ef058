#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound output chosen by its stable name, against a private sound server with two sinks:
# tarvik16-ctl devices lists both, the tones sound on the chosen sink and on no other, at the
# level and twist asked, and a sink that has gone is no longer listed and is reported by its
# name and description before anything sounds; one that goes while a keyed sequence plays on it
# ends the sequence with one report naming it, the transmitter released and nothing sounding
# elsewhere. Between commands one silent stream holds the chosen sink, and only that one.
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
rigctld_pid=
stop_other() {
  local pid
  for pid in "$other_pid" "$rigctld_pid"; do
    # A process ended by kill reports its signal: that is no failure of the test.
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; } || true
  done
  other_pid=
  rigctld_pid=
}
trap 'stop_other; pulse_server_stop' EXIT

if ! pulse_server_available && [ "$SOUND_SERVER" = pipewire ]; then
  echo "SKIP: PipeWire is not installed (pipewire, wireplumber, pipewire-pulse, dbus-daemon; scripts/setup installs them)"
  exit 77
fi
pulse_server_available || { echo "FAIL: $SOUND_SERVER is missing (scripts/setup installs it)" >&2; exit 1; }
for tool in pactl parec multimon-ng rigctld rigctl; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
for program in "$sound_to" "$ctl" "$levels" "$build/bin/e2e_sound_hold"; do
  [ -x "$program" ] || { echo "FAIL: $program not built" >&2; exit 1; }
done

# Ends the script with status 77 (skipped), the reason said, where PipeWire cannot run here.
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

# Between commands the chosen output of the server is held by one silent stream of ours: on the
# sink chosen and no other, kept as it is when chosen again, given back when an ALSA device is
# chosen and when the program ends, and opened again after a command on a sink that went and
# came back.
held_on() {
  local index
  pactl list short sink-inputs | awk '{ print $2 }' | while read -r index; do
    pactl list short sinks | awk -v i="$index" '$1 == i { print $2 }'
  done | sort | tr '\n' ' '
}
# held EXPECTED WHAT: waits up to 3 s for the streams to play on EXPECTED ("" for none).
held() {
  local now
  for _ in $(seq 30); do
    now=$(held_on)
    [ "$now" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: streams on '$now', expected on '$1'"
}
coproc HOLD { exec "$build/bin/e2e_sound_hold" 2>"$PULSE_TMP/hold.err"; }
# choose LINE: hands the line to e2e_sound_hold and prints its answer.
choose() {
  local answer
  echo "$1" >&"${HOLD[1]}"
  read -r answer <&"${HOLD[0]}"
  echo "$answer"
}
choose tarvik_other >/dev/null
held "tarvik_other " "the second sink chosen"
choose tarvik_sink >/dev/null
held "tarvik_sink " "the first sink chosen after the second"
# Chosen again (the dialog closed unchanged): the same stream stays, the sink never without one.
stream=$(pactl list short sink-inputs | awk '{ print $1 }')
choose tarvik_sink >/dev/null
sleep 0.3
[ "$(pactl list short sink-inputs | awk '{ print $1 }')" = "$stream" ] ||
  fail "the held output chosen again was opened anew"
choose "plughw:CARD=Keine,DEV=0" >/dev/null
held "" "an ALSA device chosen"
hold_module=$(pactl load-module module-null-sink sink_name=tarvik_hold rate=44100 channels=1)
choose tarvik_hold >/dev/null
held "tarvik_hold " "a third sink chosen"
pactl unload-module "$hold_module"
held "" "the third sink gone"
hold_module=$(pactl load-module module-null-sink sink_name=tarvik_hold rate=44100 channels=1)
answer=$(choose "spiele tarvik_hold")
[ "$answer" = gespielt ] || fail "a key on the third sink come back: $answer"
held "tarvik_hold " "the third sink back and a command played on it"
hold_pid=$HOLD_PID
exec {HOLD[1]}>&-
wait "$hold_pid" || fail "e2e_sound_hold ended with status $?: $(cat "$PULSE_TMP/hold.err")"
held "" "the program ended"
pactl unload-module "$hold_module"

# A rig keyed by CAT through a rigctld with the dummy rig, on a port nobody uses.
for _ in $(seq 20); do
  rig_port=$((20000 + RANDOM % 30000))
  rigctld -m 1 -P RIG -T 127.0.0.1 -t "$rig_port" >/dev/null 2>&1 &
  rigctld_pid=$!
  sleep 0.5
  kill -0 "$rigctld_pid" 2>/dev/null && break
  rigctld_pid=
done
[ -n "$rigctld_pid" ] || { echo "FAIL: rigctld does not start" >&2; exit 1; }
rig_ptt() { timeout 3 rigctl -m 2 -r "127.0.0.1:$rig_port" t 2>/dev/null || true; }

third=$(pactl load-module module-null-sink sink_name=tarvik_third rate=44100 channels=1)
first_from=$(size_of "$PULSE_TMP/first.raw")
other_from=$(size_of "$other_file")
(cd "$PULSE_TMP" && exec "$ctl" play --ptt --ptt-method cat --cat-model 2 \
  --cat-port "127.0.0.1:$rig_port" --sound tarvik_third --pause 10 11 12 13) \
  >"$PULSE_TMP/ctl.out" 2>"$PULSE_TMP/ctl.err" &
ctl_pid=$!
keyed=false
for _ in $(seq 100); do
  if [ "$(rig_ptt)" = 1 ]; then
    keyed=true
    break
  fi
  sleep 0.05
done
sleep 0.5
pactl unload-module "$third"
status=0
wait "$ctl_pid" || status=$?
sleep 0.3
$keyed || fail "the sequence on tarvik_third never keyed the rig"
[ "$status" -ne 0 ] || fail "a sink unloaded mid-sequence ended with status 0"
[ "$(rig_ptt)" = 0 ] || fail "the rig is still keyed after the sink went mid-sequence"
[ "$(grep -c "^Fehler im Modul" "$PULSE_TMP/ctl.err")" -eq 1 ] &&
  grep -qx "tarvik_third ist nicht angeschlossen" "$PULSE_TMP/ctl.err" ||
  fail "a sink unloaded mid-sequence was reported as: $(cat "$PULSE_TMP/ctl.err")"
heard="$(decoded "$PULSE_TMP/first.raw" "$first_from")/$(decoded "$other_file" "$other_from")"
[ "$heard" = "/" ] || fail "tones of the unloaded sink sounded elsewhere (first/other): '$heard'"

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
