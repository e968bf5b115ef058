#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The page of tarvik16-ctl serve in a real browser (Debian's chromium, headless, driven by
# Selenium): logging in and clicking buttons, whose tones are recorded from a private sound
# server and decoded: they must be the composed sequences, access code included, although
# the page never knew it. Prints the time from the click to "Sender getastet" in the page.
# Usage: serve_browser.sh BUILD_DIR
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

for tool in chromium chromedriver multimon-ng parec; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
"$python" -c 'import selenium' || { echo "FAIL: python3-selenium is missing" >&2; exit 1; }
pulse_server_available || { echo "FAIL: $SOUND_SERVER is missing" >&2; exit 1; }
pulse_server_start
work="$PULSE_TMP/work"
mkdir -p "$work"
cd "$work"
# Start "*", the default access codes, Highspeed, pause 1, PTT; keyed by nothing (VOX).
printf '*\r\n6272\r\n6273\r\n6275\r\n6277\r\n3681\r\n3683\r\n1\r\n1\r\n1\r\nCOM1\r\n' >DTMF_CODE.INI
printf 'Garagentor\r\nOutput 2\r\nOutput 3\r\nOutput 4\r\nOutput 5\r\nOutput 6\r\n' >Button.txt
mkdir -p "$XDG_CONFIG_HOME/tarvik16"
printf '[station]\nkeying=none\n' >"$XDG_CONFIG_HOME/tarvik16/tarvik16.conf"
echo geheim-anna | "$ctl" user add anna --role bedienen
echo geheim-gast | "$ctl" user add gast --role zusehen

"$ctl" serve --listen 127.0.0.1:0 >serve.out 2>serve.err &
serve_pid=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^tarvik16-ctl serve: //p' serve.out)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "FAIL: serve did not start: $(cat serve.err)" >&2; exit 1; }

pulse_record_start "$PULSE_TMP/recording.raw"
from=$(pulse_record_size)
# The first output's button, by the caption Button.txt gives it; then 22 by keyboard.
if ! "$python" "$here/serve/browser.py" "$url" "$work/profile" Garagentor; then
  echo "FAIL: the browser's run: $(cat serve.err)" >&2
  exit 1
fi
sleep 0.3
to=$(pulse_record_size)
decoded=$(pulse_record_slice "$from" "$to" | multimon-ng -q -c -a DTMF -t raw - |
  sed -n 's/^DTMF: //p' | tr -d '\n')
expected="*62721*62732"
if [ "$decoded" != "$expected" ]; then
  echo "FAIL: decoded '$decoded', expected '$expected'" >&2
  exit 1
fi
echo "ok   [decoded from the sound server: $decoded]"
