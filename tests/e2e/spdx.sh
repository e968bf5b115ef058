#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx on a small tree of its own: --check names exactly the source files without the
# licence line (and fails), --add puts the line where it belongs (after "#!", first otherwise)
# without touching the rest of the file or its mode, a second --add changes nothing, and
# --check then passes. Files that are no source files, or that git ignores, are left alone.
# Usage: spdx.sh BUILD_DIR (unused: the script needs no build)
set -euo pipefail

source=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=lib/checks.sh
source "$source/tests/e2e/lib/checks.sh"
start_checks spdx

tree=$work/tree
mkdir -p "$tree/src" "$tree/scripts" "$tree/tests/lib" "$tree/build"
cd "$tree"
git init -q .
printf 'build/\n' >.gitignore
printf '#include "a.h"\n\nint a() { return 1; }' >src/a.cpp # no newline at its end
printf '// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once\nint a();\n' >src/a.h
printf '#!/usr/bin/env bash\necho run\n' >scripts/run
chmod 755 scripts/run
printf '#!/bin/sh\n' >scripts/bare # only its "#!" line
chmod 700 scripts/bare
printf 'add_library(a src/a.cpp)\n' >CMakeLists.txt
printf 'helper() { :; }\n' >tests/lib/helper.sh
printf '# SPDX-License-Identifier: GPL-3.0-or-later\necho late\n' >tests/late.sh # has it already
printf '#!/bin/sh\n# SPDX-License-Identifier: MIT\n' >scripts/other # another licence
printf '# Readme\n' >README.md
printf '<p>x</p>\n' >page.html
printf 'int ignored;\n' >build/ignored.cpp
git add src/a.cpp src/a.h scripts CMakeLists.txt .gitignore README.md
# tests/ and page.html stay untracked: new files count as well.
snapshot() { for f in README.md page.html build/ignored.cpp src/a.h tests/late.sh; do md5sum "$f"; done; }
before=$(snapshot)

status=0
listed=$("$source/scripts/spdx" --check "$tree" 2>"$work/check.err") || status=$?
expected='CMakeLists.txt
scripts/bare
scripts/other
scripts/run
src/a.cpp
tests/lib/helper.sh'
[ "$status" = 1 ] || fail "--check on files without the line: status $status"
[ "$(LC_ALL=C sort <<<"$listed")" = "$expected" ] || fail "--check listed:
$listed"
grep -q '^6 source file' "$work/check.err" || fail "--check's summary: $(cat "$work/check.err")"

"$source/scripts/spdx" --add "$tree" >/dev/null
[ "$(cat src/a.cpp)" = '// SPDX-License-Identifier: GPL-3.0-or-later
#include "a.h"

int a() { return 1; }' ] || fail "src/a.cpp after --add: $(cat src/a.cpp)"
[ "$(tail -c 1 src/a.cpp | od -An -c | tr -d ' ')" = '}' ] || fail "src/a.cpp got a line end it lacked"
[ "$(cat scripts/run)" = '#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
echo run' ] || fail "scripts/run after --add: $(cat scripts/run)"
[ "$(cat scripts/bare)" = '#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later' ] || fail "scripts/bare after --add: $(cat scripts/bare)"
[ "$(stat -c %a scripts/run scripts/bare | tr '\n' ' ')" = '755 700 ' ] ||
  fail "modes after --add: $(stat -c %a scripts/run scripts/bare)"
[ "$(head -n 1 CMakeLists.txt)" = '# SPDX-License-Identifier: GPL-3.0-or-later' ] ||
  fail "CMakeLists.txt after --add: $(cat CMakeLists.txt)"
[ "$(head -n 1 tests/lib/helper.sh)" = '# SPDX-License-Identifier: GPL-3.0-or-later' ] ||
  fail "tests/lib/helper.sh after --add: $(cat tests/lib/helper.sh)"
[ "$(sed -n 2p scripts/other)" = '# SPDX-License-Identifier: GPL-3.0-or-later' ] ||
  fail "scripts/other after --add: $(cat scripts/other)"
[ "$(snapshot)" = "$before" ] || fail "--add changed files it had to leave alone"

after=$(find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 md5sum)
"$source/scripts/spdx" --add "$tree" >/dev/null
[ "$(find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 md5sum)" = "$after" ] ||
  fail "a second --add changed files"
"$source/scripts/spdx" --check "$tree" >"$work/check.out" 2>&1 ||
  fail "--check after --add: $(cat "$work/check.out")"

status=0
"$source/scripts/spdx" --fix "$tree" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "an unknown option: status $status"

end_checks "spdx: --check lists the files without the line, --add puts it in its place"
