#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two tarvik16-ctl play on one transmitter, on a private sound server whose output is recorded
# and decoded: started together or some way apart, each sequence decodes whole and one after the
# other; a player killed with SIGKILL mid-sequence frees the transmitter at once; --no-wait and
# a wait that runs out end with status 7 ("Sender belegt") and send nothing. The panel and
# tarvik16-ctl play together are e2e_panel_on_air's (tests/e2e/real_sound.sh).
# Usage: transmitter_lock.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
ctl="$build/bin/tarvik16-ctl"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/pulse_server.sh
source "$here/lib/pulse_server.sh"
trap 'pulse_server_stop' EXIT

pulse_server_available || { echo "FAIL: $SOUND_SERVER is missing (scripts/setup installs it)" >&2; exit 1; }
for tool in pactl parec multimon-ng; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
[ -x "$ctl" ] || { echo "FAIL: $ctl not built" >&2; exit 1; }

pulse_server_start
# CTest gives each test a lock of its own; by hand the server's folder holds one.
export TARVIK_SENDER_LOCK=${TARVIK_SENDER_LOCK:-$PULSE_TMP/sender.lock}
unset TARVIK_SENDER_WAIT_MS
# No DTMF_CODE.INI here: the panel's fallbacks, start "*", codes 6272 6273 6275 6277 ...
work="$PULSE_TMP/work"
mkdir -p "$work"
cd "$work"
pulse_record_start "$PULSE_TMP/recording.raw"
failures=0

fail() {
  echo "FAIL [$1]: $2" >&2
  failures=$((failures + 1))
}

decoded_since() {
  # Let the last tone's gap and the server's latency reach the recording.
  sleep 0.3
  pulse_record_slice "$1" "$(pulse_record_size)" | multimon-ng -q -c -a DTMF -t raw - |
    sed -n 's/^DTMF: //p' | tr -d '\n'
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# until_file_says FILE TEXT: waits (at most 10 s) until FILE holds TEXT; the holder of the
# transmitter writes its name and PID into the lock's file.
until_file_says() {
  local i
  for i in $(seq 200); do
    grep -qF "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Codes 15 and 40: "*62725" and "*62770", each about 1.9 s with normal tones at pause 1.
# together NAME SECONDS: the second play starts SECONDS after the first. Either may take the
# transmitter first while their starts lie closer than a program's start-up; 1 s apart, the
# first plays first and the second says whom it waits for.
together() {
  local name=$1 apart=$2 from a b status_a=0 status_b=0 decoded
  from=$(pulse_record_size)
  "$ctl" play --pause 1 15 >a.out 2>a.err &
  a=$!
  sleep "$apart"
  "$ctl" play --pause 1 40 >b.out 2>b.err &
  b=$!
  wait "$a" || status_a=$?
  wait "$b" || status_b=$?
  decoded=$(decoded_since "$from")
  if [ "$status_a" -ne 0 ] || [ "$status_b" -ne 0 ]; then
    fail "$name" "statuses $status_a and $status_b: $(cat a.err b.err)"
  elif [ "$(cat a.out)" != "*62725" ] || [ "$(cat b.out)" != "*62770" ]; then
    fail "$name" "shown '$(cat a.out)' and '$(cat b.out)'"
  elif [ "$decoded" != "*62725*62770" ] && { [ "$name" = "1 s apart" ] || [ "$decoded" != "*62770*62725" ]; }; then
    fail "$name" "decoded '$decoded'"
  elif [ "$name" = "1 s apart" ] && [ "$(cat b.err)" != "wartet auf den Sender: tarvik16-ctl play, PID $a" ]; then
    fail "$name" "the second said '$(cat b.err)'"
  else
    echo "ok   [$name]: $decoded"
  fi
}

together "started together" 0
together "30 ms apart" 0.03
together "80 ms apart" 0.08
together "1 s apart" 1

# A player killed mid-sequence: the one that waits for it starts at once, and sounds whole.
name="SIGKILL mid-sequence"
from=$(pulse_record_size)
"$ctl" play --pause 10 15 >a.out 2>a.err &
a=$!
until_file_says "$TARVIK_SENDER_LOCK" "tarvik16-ctl play, PID $a" || fail "$name" "the first never held the transmitter"
sleep 0.5
"$ctl" play --pause 1 40 >b.out 2>b.err &
b=$!
until_file_says b.err "wartet auf den Sender" || fail "$name" "the second did not wait: $(cat b.err)"
killed=$(now_ms)
kill -KILL "$a" || fail "$name" "the first had ended before the kill: $(cat a.err)"
wait "$a" 2>/dev/null || true
status_b=0
wait "$b" || status_b=$?
took=$(($(now_ms) - killed))
decoded=$(decoded_since "$from")
# The second sequence alone lasts about 1.9 s; a start-up of its stream and a margin for a busy
# machine make 3.5 s.
if [ "$status_b" -ne 0 ] || [ "$(cat b.out)" != "*62770" ]; then
  fail "$name" "status $status_b, shown '$(cat b.out)': $(cat b.err)"
elif [ "$took" -gt 3500 ]; then
  fail "$name" "the waiting one ended ${took} ms after the kill"
elif [[ "$decoded" != *"*62770" ]] || [[ "$decoded" == *"*62770"?* ]]; then
  fail "$name" "decoded '$decoded'"
else
  echo "ok   [$name]: the next one ended ${took} ms after the kill: $decoded"
fi

# busy NAME LEAST MOST WAIT_MS OPTION...: the second play finds the first sounding and gives up
# within LEAST to MOST ms of its start, with TARVIK_SENDER_WAIT_MS=WAIT_MS (empty: 60 s).
busy() {
  local name=$1 least=$2 most=$3 wait_ms=$4 from a status_b=0 started took decoded
  shift 4
  from=$(pulse_record_size)
  "$ctl" play --pause 10 15 >a.out 2>a.err &
  a=$!
  until_file_says "$TARVIK_SENDER_LOCK" "tarvik16-ctl play, PID $a" || fail "$name" "the first never held the transmitter"
  started=$(now_ms)
  if [ -n "$wait_ms" ]; then
    TARVIK_SENDER_WAIT_MS=$wait_ms "$ctl" play "$@" 40 >b.out 2>b.err || status_b=$?
  else
    "$ctl" play "$@" 40 >b.out 2>b.err || status_b=$?
  fi
  took=$(($(now_ms) - started))
  wait "$a"
  decoded=$(decoded_since "$from")
  if [ "$status_b" -ne 7 ]; then
    fail "$name" "status $status_b: $(cat b.err)"
  elif ! grep -q "Sender belegt (tarvik16-ctl play, PID $a): die Sequenz \*62770 wurde" b.err; then
    fail "$name" "reported '$(cat b.err)'"
  elif [ -s b.out ] || [ "$decoded" != "*62725" ]; then
    fail "$name" "shown '$(cat b.out)', decoded '$decoded'"
  elif [ "$took" -lt "$least" ] || [ "$took" -gt "$most" ]; then
    fail "$name" "gave up after ${took} ms"
  else
    echo "ok   [$name]: status 7 after ${took} ms, decoded $decoded"
  fi
}

# The program's own start counts in the time: up to a second and a half on a busy machine.
busy "--no-wait" 0 1500 "" --no-wait
busy "wait of 1 s runs out" 1000 2500 1000
if ! grep -qx "wartet auf den Sender: tarvik16-ctl play, PID [0-9]*" b.err; then
  fail "wait of 1 s runs out" "no line on the wait: '$(cat b.err)'"
fi

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures check(s) failed" >&2
  exit 1
fi
echo "every sequence sounded whole, one at a time"
