#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tarvik16-ctl serve from outside: it refuses to start without users and on an address other
# than loopback without TLS; the API cases over HTTP and over TLS with a test certificate made
# by openssl (its fingerprint as serve prints it); a bounded abuse run on loopback after which
# it still answers; SIGTERM ends it at once with status 0. Commands play into a private sound
# server, so that nothing reaches the machine's own output.
# Usage: serve.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
ctl="$build/bin/tarvik16-ctl"
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
# shellcheck source=lib/pulse_server.sh
source "$here/lib/pulse_server.sh"
serve_pid=
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null && wait "$serve_pid" 2>/dev/null
  pulse_server_stop
}
trap cleanup EXIT

for tool in openssl "$python"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
[ -x "$ctl" ] || { echo "FAIL: $ctl not built" >&2; exit 1; }
pulse_server_available || { echo "FAIL: $SOUND_SERVER is missing (scripts/setup installs it)" >&2; exit 1; }
pulse_server_start
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work="$PULSE_TMP/work"
mkdir -p "$work"
cd "$work"
# Start "*", the default access codes, long tones, pause 10 (a command plays for seconds, so
# that others wait behind it), PTT on COM1; keyed by nothing (VOX) in the station settings.
printf '*\r\n6272\r\n6273\r\n6275\r\n6277\r\n3681\r\n3683\r\n0\r\n10\r\n1\r\nCOM1\r\n' >codes.ini
mkdir -p "$XDG_CONFIG_HOME/tarvik16"
printf '[station]\nkeying=none\n' >"$XDG_CONFIG_HOME/tarvik16/tarvik16.conf"

# No users: refused, with how to add one.
if "$ctl" serve --codes codes.ini >out.txt 2>err.txt; then
  fail "serve started without users"
elif [ $? -ne 1 ] || ! grep -q "user add" err.txt; then
  fail "serve without users: status or message wrong: $(cat err.txt)"
else
  echo "ok   [no users: refused, says how to add one]"
fi
echo geheim-anna | "$ctl" user add anna --role bedienen
echo geheim-gast | "$ctl" user add gast --role zusehen

# Not loopback without TLS: status 2, before listening.
status=0
"$ctl" serve --listen 0.0.0.0:0 --codes codes.ini >out.txt 2>err.txt || status=$?
if [ "$status" -ne 2 ] || ! grep -q "Loopback" err.txt || grep -q "serve: http" out.txt; then
  fail "0.0.0.0 without TLS: status $status, $(cat err.txt)"
else
  echo "ok   [0.0.0.0 without TLS: status 2 before listening]"
fi

# start_serve ARGUMENTS...: starts serve, sets url to where it listens.
start_serve() {
  "$ctl" serve --codes codes.ini "$@" >serve.out 2>serve.err &
  serve_pid=$!
  url=
  for _ in $(seq 100); do
    url=$(sed -n 's/^tarvik16-ctl serve: //p' serve.out)
    [ -n "$url" ] && return 0
    kill -0 "$serve_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "serve did not start: $(cat serve.err)"
  return 1
}
# stop_serve: SIGTERM; it must end within 5 s with status 0.
stop_serve() {
  local started status=0
  started=$(date +%s%N)
  kill -TERM "$serve_pid"
  wait "$serve_pid" || status=$?
  serve_pid=
  local ms=$((($(date +%s%N) - started) / 1000000))
  if [ "$status" -ne 0 ] || [ "$ms" -gt 5000 ]; then
    fail "SIGTERM: status $status after $ms ms: $(cat serve.err)"
  else
    echo "ok   [SIGTERM: ended with status 0 after $ms ms]"
  fi
}

if start_serve --listen 127.0.0.1:0; then
  "$python" "$here/serve/api_cases.py" "$url" || fail "API cases over HTTP"
  stop_serve
fi
# The history names the browser's commands with user and address, and the refusals.
history=$(find "$HOME" "${XDG_DATA_HOME:-$HOME/.local/share}" "$work" -name 'befehle-*.txt' \
  -exec cat {} + 2>/dev/null || true)
for expected in "Browser	anna	127.0.0.1" "abgelehnt: nur zusehen	gast	127.0.0.1" \
  "Anmeldung gesperrt (zu viele Fehlversuche)	gast" "Anmeldung fehlgeschlagen	gast"; do
  grep -qF "$expected" <<<"$history" || fail "history lacks '$expected'"
done
if grep -q "geheim\|falsch-geraten\|6272" <<<"$history"; then
  fail "a password or an access code in the history"
fi

# TLS with a test certificate made by openssl.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout test.key -out test.crt 2>/dev/null
expected=$(openssl x509 -in test.crt -noout -fingerprint -sha256 | sed 's/.*=//')
if start_serve --listen 127.0.0.1:0 --cert test.crt --key test.key; then
  case $url in https://*) ;; *) fail "TLS: serve listens at $url" ;; esac
  grep -qF "$expected" serve.out || fail "TLS: fingerprint $expected not printed: $(cat serve.out)"
  "$python" "$here/serve/api_cases.py" "$url" test.crt || fail "API cases over TLS"
  # Plain HTTP on the TLS port gets no page.
  if curl -s -m 5 "http://${url#https://}" | grep -q "<html"; then
    fail "TLS port answered plain HTTP with the page"
  fi
  stop_serve
fi
# --self-signed: made once with mode 0600, the same the second time.
if start_serve --listen 127.0.0.1:0 --self-signed; then
  first=$(grep -A1 Fingerabdruck serve.out | tail -1)
  stop_serve
  mode=$(stat -c %a "$XDG_CONFIG_HOME/tarvik16/serve-schluessel.pem")
  [ "$mode" = 600 ] || fail "self-signed key has mode $mode"
  if start_serve --listen 127.0.0.1:0 --self-signed; then
    grep -q "Gespeichertes" serve.out && grep -qF "$first" serve.out ||
      fail "self-signed certificate not kept: $(cat serve.out)"
    stop_serve
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures check(s) of serve" >&2
  exit 1
fi
echo "serve: all checks passed"
