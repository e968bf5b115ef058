#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a staging folder, as a package does, and checks what lands there:
# the three programs, the menu entry, the icon, the AppStream metainfo, the manual pages (English
# and German), the handbook with the pictures it names and its doc-base entry, the package's
# copyright and changelog, the udev rule for CM108 keying and the systemd user unit of
# tarvik16-ctl serve, and nothing else. The entry and
# the metainfo must pass their validators; the installed program answers --help and --version
# without a display, refuses an unknown option, and, started as the menu starts it, shows its
# panel and makes its data folder.
# Usage: install.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/checks.sh
source "$here/lib/checks.sh"
# shellcheck source=lib/panel_shows.sh
source "$here/lib/panel_shows.sh"
start_checks install
stage=$work/stage
id=org.example.tarvik16

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log"

expected="usr/bin/tarvik16
usr/bin/tarvik16-ctl
usr/bin/tarvik16-sim
usr/lib/systemd/user/tarvik16-serve.service
usr/lib/udev/rules.d/60-tarvik16-cmedia.rules
usr/share/applications/$id.desktop
usr/share/doc-base/tarvik16-handbuch
usr/share/doc/tarvik16/bilder/bedienfeld.png
usr/share/doc/tarvik16/bilder/fehlermeldung.png
usr/share/doc/tarvik16/bilder/fernbedienung.png
usr/share/doc/tarvik16/bilder/parameterfenster.png
usr/share/doc/tarvik16/bilder/relais-menue.png
usr/share/doc/tarvik16/bilder/schnittstellen.png
usr/share/doc/tarvik16/bilder/sender-und-ton.png
usr/share/doc/tarvik16/bilder/vergleich.png
usr/share/doc/tarvik16/changelog.gz
usr/share/doc/tarvik16/copyright
usr/share/doc/tarvik16/handbuch.html
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/de/man1/tarvik16-ctl.1.gz
usr/share/man/de/man1/tarvik16-sim.1.gz
usr/share/man/de/man1/tarvik16.1.gz
usr/share/man/man1/tarvik16-ctl.1.gz
usr/share/man/man1/tarvik16-sim.1.gz
usr/share/man/man1/tarvik16.1.gz
usr/share/metainfo/$id.metainfo.xml"
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed"))"

# The installed handbook finds its pictures beside it, as the program's window does.
handbook=$stage/usr/share/doc/tarvik16/handbuch.html
for picture in $(sed -n 's/.*<img src="\([^"]*\)".*/\1/p' "$handbook"); do
  [ -f "$(dirname "$handbook")/$picture" ] || fail "the installed handbook names $picture, which is not beside it"
done
grep -q '<img src=' "$handbook" || fail "the installed handbook shows no picture"
# The doc-base entry names the installed handbook and its pictures, wherever the prefix puts them.
docbase=$stage/usr/share/doc-base/tarvik16-handbuch
grep -qx 'Index: /usr/share/doc/tarvik16/handbuch.html' "$docbase" ||
  fail "the doc-base entry does not name the installed handbook: $(cat "$docbase")"
grep -qx 'Files: /usr/share/doc/tarvik16/handbuch.html /usr/share/doc/tarvik16/bilder/\*.png' "$docbase" ||
  fail "the doc-base entry does not name the handbook's files: $(cat "$docbase")"

desktop=$stage/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects $id.metainfo.xml"
grep -qx "Icon=$id" "$desktop" || fail "the entry's icon is not $id"
grep -qx 'Exec=tarvik16 --data-folder' "$desktop" || fail "the entry does not start tarvik16 --data-folder"
grep -qx 'Categories=Network;HamRadio;' "$desktop" || fail "the entry is not under Network and HamRadio"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$stage/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"
grep -qx 'SUBSYSTEM=="hidraw", ATTRS{idVendor}=="0d8c", GROUP="plugdev", MODE="0660"' \
  "$stage/usr/lib/udev/rules.d/60-tarvik16-cmedia.rules" ||
  fail "the udev rule does not give C-Media hidraw devices to the group plugdev"
head -c 400 "$stage/usr/share/icons/hicolor/scalable/apps/$id.svg" | grep -q '<svg' ||
  fail "the icon is no SVG"
for page in tarvik16 tarvik16-sim tarvik16-ctl; do
  zcat "$stage/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1 " ||
    fail "$page.1.gz is no manual page of section 1"
done

# Without any display: --help and --version (the version and the licence) answer on standard
# output and exit 0.
program=$stage/usr/bin/tarvik16
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
run_bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
status=0
run_bare "$program" --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && grep -q '^Aufruf: tarvik16' "$work/out" && [ ! -s "$work/err" ] ||
  fail "--help: status $status, $(cat "$work/out" "$work/err")"
status=0
run_bare "$program" --version >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && [ "$(head -n 1 "$work/out")" = "tarvik16 $version" ] &&
  grep -qx 'Lizenz: GNU General Public License, Version 3 oder später (GPL-3.0-or-later)' "$work/out" &&
  [ ! -s "$work/err" ] ||
  fail "--version: status $status, $(cat "$work/out" "$work/err")"
status=0
run_bare "$program" --frequency 438.5 >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q 'unbekannte Option "--frequency"' "$work/err" && [ ! -s "$work/out" ] ||
  fail "an unknown option: status $status, $(cat "$work/out" "$work/err")"
status=0
run_bare "$stage/usr/bin/tarvik16-sim" --help >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] && grep -q -- '--link PFAD' "$work/out" || fail "tarvik16-sim --help: status $status"
status=0
run_bare "$stage/usr/bin/tarvik16-ctl" --help >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] && grep -q 'Aufruf: tarvik16-ctl \[--relais NAME\] BEFEHL' "$work/out" ||
  fail "tarvik16-ctl --help: status $status"

panel_shows "$program" "$work/run" || fail "the installed program did not show its panel"

end_checks "install: staged files, validators, command line and panel all fine"
