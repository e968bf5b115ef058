#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages keep step with the programs: every option that a program's --help names
# (tarvik16, tarvik16-sim, tarvik16-ctl and each of its commands) and every command of
# tarvik16-ctl stands in both the English and the German page. tarvik16 --help names the
# configuration file it really uses; the simulator answers in German like the others.
# Usage: help_in_man_pages.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
dist=$(cd "$here/../../dist" && pwd)
# shellcheck source=lib/checks.sh
source "$here/lib/checks.sh"
start_checks help_in_man_pages
bin=$build/bin
run_bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

# The page's source with roff's escaped hyphens made plain, as a reader finds the options.
plain_page() { sed 's/\\-/-/g' "$1"; }

# options_of TEXT: each long option (and -h) the text names, once.
options_of() {
  grep -oE -- '(^|[^[:alnum:]-])(--[a-z][a-z0-9-]*|-h)([^[:alnum:]-]|$)' <<<"$1" |
    grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u
}

# check_options PROGRAM PAGE HELP_TEXT: each option of the help stands in both pages.
check_options() {
  local program=$1 page=$2 help=$3 option language text
  for language in en de; do
    if [ "$language" = de ]; then text=$(plain_page "$dist/de/$page.1"); else text=$(plain_page "$dist/$page.1"); fi
    for option in $(options_of "$help"); do
      grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$text" ||
        fail "$program --help names $option, the $language page $page.1 does not"
    done
  done
}

# help_of COMMAND...: runs it without a display; its standard output is left in $help.
help_of() {
  local status=0
  run_bare "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "$*: status $status, $(cat "$work/err")"
  help=$(cat "$work/out")
}

# tarvik16: its options, both ways to the ports, and the configuration where XDG says.
help_of env XDG_CONFIG_HOME="$work/config" "$bin/tarvik16" --help
[ "$(options_of "$help" | wc -l)" -ge 4 ] || fail "tarvik16 --help: too few options found: $help"
check_options tarvik16 tarvik16 "$help"
grep -qF "„Einstellungen → Schnittstellen …“" <<<"$help" || fail "tarvik16 --help: no Einstellungen → Schnittstellen …"
grep -qF 'Rechtsklick' <<<"$help" || fail "tarvik16 --help: no right click"
grep -qF "$work/config/tarvik16/tarvik16.conf" <<<"$help" ||
  fail "tarvik16 --help does not print the file under XDG_CONFIG_HOME: $help"
grep -qF '.config/tarvik16' <<<"$help" && fail "tarvik16 --help names ~/.config although XDG_CONFIG_HOME says otherwise"

# tarvik16-sim, in German as the other two.
help_of "$bin/tarvik16-sim" --help
[ "$(options_of "$help" | wc -l)" -ge 10 ] || fail "tarvik16-sim --help: too few options found: $help"
check_options tarvik16-sim tarvik16-sim "$help"
grep -q '^Aufruf: tarvik16-sim' <<<"$help" || fail "tarvik16-sim --help is not German: $help"

# tarvik16-ctl: the program's help, each command's help, each command in both pages.
help_of "$bin/tarvik16-ctl" --help
[ "$(options_of "$help" | wc -l)" -ge 2 ] || fail "tarvik16-ctl --help: too few options found: $help"
check_options tarvik16-ctl tarvik16-ctl "$help"
commands=$(sed -n '/^Befehle:/,/^[^ ]/s/^  \([a-z]\+\) .*/\1/p' <<<"$help")
[ "$(wc -w <<<"$commands")" -ge 7 ] || fail "tarvik16-ctl --help lists too few commands: $commands"
for command in $commands; do
  help_of "$bin/tarvik16-ctl" "$command" --help
  check_options "tarvik16-ctl $command" tarvik16-ctl "$help"
  for file in "$dist/tarvik16-ctl.1" "$dist/de/tarvik16-ctl.1"; do
    grep -qE "^\.BI? \"?$command([ \"]|$)" "$file" ||
      fail "${file#"$dist"/}: no entry for the command $command"
  done
done

end_checks "help_in_man_pages: every option and command of the three programs' --help is in both manual pages"
