#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/screenshots still works: run on the built programs into a scratch folder, it makes
# exactly the pictures the handbook carries (doc/bilder), each a palette PNG of a window's size.
# Usage: screenshots.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=lib/checks.sh
source "$source/tests/e2e/lib/checks.sh"
start_checks screenshots

"$source/scripts/screenshots" --bin "$build/bin" "$work/bilder" >"$work/run.log" 2>&1 ||
  { cat "$work/run.log" >&2; echo "FAIL: scripts/screenshots failed" >&2; exit 1; }
made=$(cd "$work/bilder" && ls | LC_ALL=C sort)
carried=$(cd "$source/doc/bilder" && ls | LC_ALL=C sort)
[ "$made" = "$carried" ] || fail "the script makes other pictures than doc/bilder holds:
$(diff <(echo "$carried") <(echo "$made"))"
for picture in "$work"/bilder/*.png; do
  # The IHDR chunk: width and height (4 bytes each) from byte 16, the colour type at byte 25.
  read -r width height < <(od -An -tu1 -j16 -N8 "$picture" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  colour=$(od -An -tu1 -j25 -N1 "$picture" | tr -d ' ')
  [ "$colour" = 3 ] || fail "$(basename "$picture") is no palette image (colour type $colour)"
  [ "$width" -ge 200 ] && [ "$height" -ge 80 ] || fail "$(basename "$picture") is only ${width}x$height"
done

end_checks "screenshots: the script makes the handbook's pictures as palette images"
