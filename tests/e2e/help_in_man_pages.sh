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

# rendered PAGE_FILE: the page as man shows it, lines not wrapped.
rendered() { LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$1" 2>/dev/null; }

# section TEXT HEADING: the lines under HEADING up to the next heading.
section() { awk -v heading="$2" '/^[^ ]/ { inside = ($0 == heading); next } inside' <<<"$1"; }

# statuses_of HELP: the exit statuses its list "Rückgabewerte:" names, one a line.
statuses_of() { sed -n '/^Rückgabewerte:/,$s/^  \([0-9]\+\) .*/\1/p' <<<"$1"; }

# signals_of TEXT: the signals it names, once each.
signals_of() { grep -oE 'SIG[A-Z]+' <<<"$1" | sort -u || true; }

# forms_of HELP: its forms of the command line ("Aufruf:" and the lines indented below it).
forms_of() { sed -n '/^Aufruf:/,/^[^ ]/{s/^Aufruf: //p; s/^       \(tarvik16-ctl .*\)/\1/p}' <<<"$1"; }

# operand_counts LINE: how many operands (words in capitals, not an option's value) it needs,
# and how many it takes at most, counting those in brackets.
operand_counts() {
  awk '{
    depth = 0; needed = 0; taken = 0; previous = ""
    for (i = 1; i <= NF; i++) {
      word = $i; opening = gsub(/\[/, "", word); closing = gsub(/\]/, "", word)
      depth += opening
      if (word ~ /^[A-ZÄÖÜ][A-ZÄÖÜ0-9]*(\.\.\.)?$/ && previous !~ /^--/) {
        taken++
        if (depth == 0) needed++
      }
      depth -= closing; previous = word
    }
    print needed, taken
  }' <<<"$1"
}

help_of "$bin/tarvik16-ctl" --help
program_help=$help
program_statuses=$(statuses_of "$program_help")
[ "$(wc -w <<<"$program_statuses")" -ge 7 ] || fail "tarvik16-ctl --help lists too few exit statuses: $program_statuses"
declare -A page_text synopsis
for language in en de; do
  if [ "$language" = de ]; then
    file=$dist/de/tarvik16-ctl.1 statuses_heading=RÜCKGABEWERT synopsis_heading=ÜBERSICHT
  else
    file=$dist/tarvik16-ctl.1 statuses_heading='EXIT STATUS' synopsis_heading=SYNOPSIS
  fi
  page_text[$language]=$(rendered "$file")
  # Exit statuses: the same numbers, and each with the same signals.
  statuses=$(section "${page_text[$language]}" "$statuses_heading")
  page_statuses=$(sed -n 's/^       \([0-9]\+\)\( .*\)\?$/\1/p' <<<"$statuses")
  [ "$page_statuses" = "$program_statuses" ] ||
    fail "tarvik16-ctl --help lists the exit statuses" $program_statuses "the $language page" $page_statuses
  for status in $program_statuses; do
    entry=$(awk -v status="$status" '/^       [0-9]+( |$)/ { inside = ($1 == status) } inside' <<<"$statuses")
    said=$(sed -n "s/^  $status \+//p" <<<"$program_help")
    [ "$(signals_of "$said")" = "$(signals_of "$entry")" ] ||
      fail "exit status $status: --help names the signals $(signals_of "$said" | xargs), the $language page $(signals_of "$entry" | xargs)"
  done
  # The synopsis: one form a line, each beginning with the program's name.
  synopsis[$language]=$(section "${page_text[$language]}" "$synopsis_heading" | sed 's/^ *//; s/  */ /g')
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    [ "$(grep -o 'tarvik16-ctl' <<<"$line" | wc -l)" -eq 1 ] && [[ $line == tarvik16-ctl* ]] ||
      fail "the $language page's synopsis runs forms together: $line"
  done <<<"${synopsis[$language]}"
done

# synopsis_holds LANGUAGE FORM: the page's synopsis has a line for the help's FORM: the same
# command words, as many operands as the form needs, each option the form names.
synopsis_holds() {
  local language=$1 form=$2 words="" word line needed taken form_needed option found=""
  for word in $form; do
    [[ $word =~ ^[a-z][a-z0-9-]*$ ]] || break
    words+="${words:+ }$word"
  done
  read -r form_needed _ < <(operand_counts "$form")
  while IFS= read -r line; do
    [[ "$line " == "$words "* ]] || continue
    [ "$words" != tarvik16-ctl ] || [[ $line == *--relais* ]] || continue
    read -r needed taken < <(operand_counts "${line#"$words"}")
    [ "$form_needed" -ge "$needed" ] && [ "$form_needed" -le "$taken" ] || continue
    found=yes
    for option in $(options_of "$form"); do
      [[ " $line " =~ [^[:alnum:]-]$option[^[:alnum:]-] ]] || found=""
    done
    [ -z "$found" ] || return 0
  done <<<"${synopsis[$language]}"
  return 1
}

for command in "" $commands; do
  help_of "$bin/tarvik16-ctl" $command --help
  statuses=$(statuses_of "$help")
  grep -qx 0 <<<"$statuses" && grep -qx 2 <<<"$statuses" ||
    fail "tarvik16-ctl $command --help lists no exit statuses: $help"
  for status in $statuses; do
    grep -qx "$status" <<<"$program_statuses" ||
      fail "tarvik16-ctl $command --help lists status $status, tarvik16-ctl --help does not"
  done
  forms=$(forms_of "$help")
  [ -n "$forms" ] || fail "tarvik16-ctl $command --help shows no form of its command line"
  while IFS= read -r form; do
    for language in en de; do
      synopsis_holds "$language" "$form" ||
        fail "the $language page's synopsis has no line for the form: $form"
    done
  done <<<"$forms"
done

# The example of codes, copied as rendered, finds the code of "Sendesperre ein".
mkdir -p "$work/folder"
expected=$(cd "$work/folder" && XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data run_bare "$bin/tarvik16-ctl" codes |
  grep -P '^\d\tSendesperre ein\t' | cut -f3)
[ -n "$expected" ] || fail "tarvik16-ctl codes has no button \"Sendesperre ein\""
for language in en de; do
  example=$(grep -m1 -E '^ +tarvik16-ctl codes \| awk ' <<<"${page_text[$language]}" | sed 's/^ *//')
  [ -n "$example" ] || { fail "the $language page shows no awk example of codes"; continue; }
  found=$(cd "$work/folder" && PATH=$bin:$PATH XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    run_bare bash -c "$example" 2>"$work/err") || true
  [ "$found" = "$expected" ] ||
    fail "the $language page's example gives \"$found\", not \"$expected\": $example $(cat "$work/err")"
done

end_checks "help_in_man_pages: every option and command of the three programs' --help is in both manual pages, tarvik16-ctl's exit statuses and forms too, and the awk example works"
