#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/layers on a small tree of its own: it names exactly the includes that reach a folder
# above their own, a Qt Widgets header in common/ and a folder the order does not know, each
# with its file and line, and fails; includes down the order, from a folder's own headers and
# of Qt's other modules pass.
# Usage: layers.sh BUILD_DIR (unused: the script needs no build)
set -euo pipefail

source=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=lib/checks.sh
source "$source/tests/e2e/lib/checks.sh"
start_checks layers

qt=$work/qt/QtWidgets
mkdir -p "$qt" "$work/tree/src"/{app,station,widgets,common,platform/testing}
touch "$qt/QWidget" "$qt/QLabel" "$qt/qlabel.h"
cd "$work/tree"
printf '#include "station/a.h"\n#include "platform/b.h"\n' >src/app/main.cpp
printf '#include "widgets/w.h"\n#include "station/a.h"\n#include "common/c.h"\n' >src/station/a.cpp
printf '#pragma once\n#include <QString>\n#include <QKeyEvent>\n#include "platform/b.h"\n' >src/common/c.h
printf '#include "platform/b.h"\n#include "fake.h"\n' >src/platform/testing/fake.cpp
# The order is checked, so each of these must pass: prove it before the faults go in.
"$source/scripts/layers" "$work/tree" "$qt" >"$work/clean.out" 2>&1 ||
  fail "a tree that keeps the order: $(cat "$work/clean.out")"

printf '#include "app/command_line.h"\n' >>src/station/a.cpp
printf '  #  include <QLabel>\n#include <qlabel.h>\n#include <QtWidgets/QWidget>\n' >>src/common/c.h
printf '#include "common/c.h"\n' >>src/platform/testing/fake.cpp
printf '#include "../station/a.h"\n' >>src/common/c.cpp
mkdir src/gadgets
status=0
listed=$("$source/scripts/layers" "$work/tree" "$qt" 2>"$work/check.err") || status=$?
expected='src/common/c.cpp:1: #include "../station/a.h": ../ is no folder of the layers
src/common/c.h:5:   #  include <QLabel>: a Qt Widgets header in common/
src/common/c.h:6: #include <qlabel.h>: a Qt Widgets header in common/
src/common/c.h:7: #include <QtWidgets/QWidget>: a Qt Widgets header in common/
src/gadgets: a folder the order of layers does not name
src/platform/testing/fake.cpp:3: #include "common/c.h": common/ stands above platform/
src/station/a.cpp:4: #include "app/command_line.h": app/ stands above station/'
[ "$status" = 1 ] || fail "faults in the tree: status $status"
[ "$(LC_ALL=C sort <<<"$listed")" = "$expected" ] || fail "listed:
$listed"
grep -q '^7 include(s) or folder(s)' "$work/check.err" || fail "the summary: $(cat "$work/check.err")"

end_checks "scripts/layers names every include against the order, and only those"
