#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The German manual pages, installed beside the English ones: in a staged install, man finds
# each of the three programs' pages for the German language and the English one without it,
# and groff reads each German page without a warning.
# Usage: german_man_pages.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
# shellcheck source=lib/checks.sh
source "$(dirname "$0")/lib/checks.sh"
start_checks man

command -v man >/dev/null || { echo "FAIL: man is missing (scripts/setup installs man-db)" >&2; exit 1; }
cmake --install "$build" --prefix "$work/usr" >"$work/install.log"
export MANPATH=$work/usr/share/man

for page in tarvik16 tarvik16-ctl tarvik16-sim; do
  german=$(man -L de -w "$page" 2>&1) || true
  [ "$german" = "$MANPATH/de/man1/$page.1.gz" ] || fail "man -L de -w $page gives: $german"
  english=$(man -L en -w "$page" 2>&1) || true
  [ "$english" = "$MANPATH/man1/$page.1.gz" ] || fail "man -L en -w $page gives: $english"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -L de "$page" 2>"$work/warnings") || true
  grep -q '^BEZEICHNUNG' <<<"$text" || fail "the German page of $page has no BEZEICHNUNG"
  grep -q 'ÜBERSICHT' <<<"$text" || fail "the German page of $page lost its umlauts"
  zcat "$MANPATH/de/man1/$page.1.gz" | preconv | groff -man -Tutf8 -ww -z 2>"$work/groff" || true
  [ ! -s "$work/groff" ] || fail "groff warns about the German page of $page: $(cat "$work/groff")"
done

end_checks "german_man_pages: man -L de finds tarvik16, tarvik16-ctl and tarvik16-sim"
