# SPDX-License-Identifier: GPL-3.0-or-later
# The frame of an end-to-end check script: a scratch folder, failures counted rather than
# ending the script at the first, and one verdict at the end. Source this file; it defines:
#
#   start_checks NAME   makes the scratch folder $work (removed on exit) under $TMPDIR
#   fail TEXT...        reports one failed check and goes on
#   end_checks TEXT     ends the script with status 1 if a check failed, else prints TEXT

start_checks() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  failures=0
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

end_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1"
}
