# SPDX-License-Identifier: GPL-3.0-or-later
# A private sound server for tests and benchmarks that play real sound: a PulseAudio server of
# our own with one null sink, reached only through a socket in a temporary folder, and a
# recorder on that sink's monitor. With TARVIK_SOUND_SERVER=pipewire it is PipeWire instead,
# as most current desktops run it: pipewire, wireplumber and pipewire-pulse on a session bus of
# their own, serving PulseAudio programs on the same kind of socket. Source this file; it defines
# functions and touches nothing until they are called.
#
#   pulse_server_start            starts the server; exports HOME, XDG_RUNTIME_DIR and
#                                 PULSE_SERVER so that ALSA's "default" device plays into it;
#                                 PULSE_PID is the process that answers PulseAudio programs.
#                                 Returns 77, a test's status for "skipped", having said why,
#                                 where PipeWire cannot run on this machine at all
#   pulse_server_available        whether the chosen server's programs are installed
#   pulse_record_start FILE       records the sink as raw s16le mono 22050 Hz (what
#                                 multimon-ng reads) into FILE, and returns once data flows
#   pulse_record_size             bytes recorded so far (always whole samples)
#   pulse_record_slice FROM TO    the recorded bytes from offset FROM up to offset TO
#   pulse_record_stop             stops the recorder
#   pulse_server_continue         wakes the server if a test stopped it (SIGSTOP)
#   pulse_server_stop             stops recorder and server and removes the temporary folder
#
# The caller should `trap pulse_server_stop EXIT`. Processes are stopped by their own ids.

PULSE_TMP=
PULSE_PID=
PULSE_RECORD_PID=
# PipeWire's other processes: the bus, the graph and the session manager.
PULSE_OTHER_PIDS=()
SOUND_SERVER=${TARVIK_SOUND_SERVER:-pulseaudio}

pulse_server_available() {
  case $SOUND_SERVER in
  pulseaudio) command -v pulseaudio >/dev/null ;;
  pipewire)
    command -v pipewire >/dev/null && command -v wireplumber >/dev/null &&
      command -v pipewire-pulse >/dev/null && command -v dbus-daemon >/dev/null
    ;;
  *) return 1 ;;
  esac
}

pulse_fail() {
  echo "pulse_server: $*" >&2
  [ -n "$PULSE_TMP" ] && [ -f "$PULSE_TMP/server.log" ] && tail -n 20 "$PULSE_TMP/server.log" >&2
  return 1
}

pulse_server_start() {
  PULSE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-pulse.XXXXXX")
  mkdir -p "$PULSE_TMP/home" "$PULSE_TMP/run"
  chmod 700 "$PULSE_TMP/run"
  export HOME="$PULSE_TMP/home" XDG_RUNTIME_DIR="$PULSE_TMP/run"
  export XDG_CONFIG_HOME="$PULSE_TMP/home/.config"
  export PULSE_SERVER="unix:$PULSE_TMP/run/native"
  # Whatever the machine's own configuration says, "default" is the pulse plugin.
  cat >"$HOME/.asoundrc" <<'ASOUNDRC'
pcm.!default { type pulse }
ctl.!default { type pulse }
ASOUNDRC

  if [ "$SOUND_SERVER" = pipewire ]; then
    pipewire_start
    return
  fi
  # -n: no configuration script of the system; only the two modules we load.
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no \
    --realtime=no --high-priority=no --disable-shm=yes \
    --log-target=file:"$PULSE_TMP/server.log" \
    --load="module-native-protocol-unix socket=$PULSE_TMP/run/native auth-anonymous=1" \
    --load="module-null-sink sink_name=tarvik_sink rate=44100 channels=1" &
  PULSE_PID=$!

  local i
  for i in $(seq 100); do
    if pactl info >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$PULSE_PID" 2>/dev/null || { PULSE_PID=; pulse_fail "server did not start"; return 1; }
    sleep 0.1
  done
  pulse_fail "server did not answer within 10 s"
}

# PipeWire needs a session bus for its session manager, which links streams to sinks; the
# machine's own bus is never used.
pipewire_start() {
  export PULSE_SERVER="unix:$PULSE_TMP/run/pulse/native"
  dbus-daemon --session --address="unix:path=$PULSE_TMP/run/bus" --nofork --nopidfile \
    >"$PULSE_TMP/dbus.log" 2>&1 &
  PULSE_OTHER_PIDS+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$PULSE_TMP/run/bus"
  local i
  for i in $(seq 50); do
    [ -S "$PULSE_TMP/run/bus" ] && break
    sleep 0.1
  done
  pipewire >"$PULSE_TMP/pipewire.log" 2>&1 &
  local graph=$!
  PULSE_OTHER_PIDS+=("$graph")
  for i in $(seq 100); do
    [ -S "$PULSE_TMP/run/pipewire-0" ] && break
    # The graph itself ending at once is this machine's limit (a container without what
    # PipeWire needs), not a fault of the program under test.
    if ! kill -0 "$graph" 2>/dev/null; then
      echo "SKIP: PipeWire cannot run here; it ended at once: $(tail -n 3 "$PULSE_TMP/pipewire.log")"
      return 77
    fi
    sleep 0.1
  done
  [ -S "$PULSE_TMP/run/pipewire-0" ] || { pulse_fail "pipewire made no socket within 10 s"; return 1; }
  (
    pipewire_session_config
    exec wireplumber >"$PULSE_TMP/wireplumber.log" 2>&1
  ) &
  PULSE_OTHER_PIDS+=($!)
  pipewire-pulse >"$PULSE_TMP/server.log" 2>&1 &
  PULSE_PID=$!
  for i in $(seq 100); do
    if pactl info >/dev/null 2>&1; then
      break
    fi
    kill -0 "$PULSE_PID" 2>/dev/null || { PULSE_PID=; pulse_fail "pipewire-pulse did not start"; return 1; }
    sleep 0.1
  done
  # Described as PulseAudio describes its null sink, so that both servers list the same.
  pactl load-module module-null-sink sink_name=tarvik_sink rate=44100 channels=1 \
    "sink_properties=\"device.description='Null Output'\"" >/dev/null ||
    { pulse_fail "no null sink"; return 1; }
  # The session manager makes the new sink the default one.
  for i in $(seq 100); do
    [ "$(pactl get-default-sink 2>/dev/null)" = tarvik_sink ] && return 0
    sleep 0.1
  done
  pulse_fail "tarvik_sink did not become the default sink within 10 s"
  echo "wireplumber's log:" >&2
  tail -n 20 "$PULSE_TMP/wireplumber.log" >&2
  return 1
}

# WirePlumber's configuration as Debian 12 ships it (0.4, in Lua) less its Bluetooth part: that
# part starts a monitor of systemd-logind's seats, and where no logind runs, as in a container,
# WirePlumber ends right after starting and no sink becomes the default. A private null sink has
# no use for Bluetooth anyway. The folder replaces the machine's own (/etc, ~/.config) as well.
# Later WirePlumbers, configured otherwise, keep their own configuration.
pipewire_session_config() {
  local shipped=/usr/share/wireplumber private=$PULSE_TMP/wireplumber
  [ -d "$shipped/main.lua.d" ] || return 0
  mkdir "$private"
  sed '/name = bluetooth\.lua,/d' "$shipped/wireplumber.conf" >"$private/wireplumber.conf"
  ln -s "$shipped/main.lua.d" "$shipped/policy.lua.d" "$private/"
  export WIREPLUMBER_CONFIG_DIR=$private
}

pulse_record_start() {
  local file=$1
  PULSE_RECORD_FILE=$file
  : >"$file"
  parec -d tarvik_sink.monitor --raw --format=s16le --rate=22050 --channels=1 \
    --latency-msec=10 >"$file" &
  PULSE_RECORD_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$file" ] && return 0
    kill -0 "$PULSE_RECORD_PID" 2>/dev/null || { PULSE_RECORD_PID=; pulse_fail "parec ended"; return 1; }
    sleep 0.05
  done
  pulse_fail "parec received nothing within 5 s"
}

PULSE_RECORD_FILE=

pulse_record_size() {
  local size
  size=$(stat -c %s "$PULSE_RECORD_FILE")
  echo $((size - size % 2))
}

pulse_record_slice() {
  dd if="$PULSE_RECORD_FILE" iflag=skip_bytes,count_bytes skip="$1" count=$(($2 - $1)) \
    bs=65536 status=none
}

pulse_stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  wait "$pid" 2>/dev/null || true
}

pulse_record_stop() {
  pulse_stop_pid "$PULSE_RECORD_PID"
  PULSE_RECORD_PID=
}

pulse_server_continue() {
  [ -n "$PULSE_PID" ] && kill -CONT "$PULSE_PID" 2>/dev/null || true
}

pulse_server_stop() {
  pulse_record_stop
  pulse_stop_pid "$PULSE_PID"
  PULSE_PID=
  local pid i
  for ((i = ${#PULSE_OTHER_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${PULSE_OTHER_PIDS[$i]}
    kill -CONT "$pid" 2>/dev/null || true
    pulse_stop_pid "$pid"
  done
  PULSE_OTHER_PIDS=()
  [ -n "$PULSE_TMP" ] && rm -rf "$PULSE_TMP"
  PULSE_TMP=
}
