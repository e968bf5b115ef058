#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package as scripts/package does, from the build the tests ran: BUILD_DIR, as
# scripts/build configures it with Debian's flags, so that nothing is compiled again (a build
# folder configured otherwise gets a package build of its own, BUILD_DIR/package, kept between
# runs so that only changes compile again). Then checks the package as Debian would: it holds
# exactly the files that the install rules stage, its control fields name the package, the
# version, the section hamradio and the packages of the libraries its programs load, its
# changelog names its version, its copyright names the licence, whose text Debian keeps in
# /usr/share/common-licenses, every compile and link command carried Debian's flags, its
# programs are hardened (PIE, relro, bind-now, stack protector, no .comment section) and
# lintian finds no error and no warning in it, and of its information tags only those the
# README explains. The package build links every program that the package holds (a build
# without the tests nothing else). Last, apt-get installs the package into a fresh Debian 12
# root, fetched from Debian's mirror, where tarvik16 --version, tarvik16-ctl --help and man
# tarvik16-ctl must work, and doc-base finds the handbook's entry sound and registers it.
# Usage: package.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=lib/checks.sh
source "$source/tests/e2e/lib/checks.sh"
start_checks package

for tool in cpack dpkg-deb dpkg-buildflags lintian mmdebstrap objdump readelf ninja; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

# A fresh Debian 12 root: the bare system with apt, man and doc-base; the package comes in as a
# user brings it, with apt-get install ./FILE. Each check's output and status land in $work/root.
# The root is fetched and unpacked while the package is made: its first customize step waits
# until $work/deb names the package file, or is left empty when there is none.
mkdir "$work/root"
check_in_root() {
  local check=$1
  shift
  printf -- '--customize-hook=chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root %s >%q 2>&1; echo $? >%q' \
    "$*" "$work/root/$check.out" "$work/root/$check.status"
}
mmdebstrap --variant=apt --include=man-db,doc-base --dpkgopt=force-unsafe-io --format=null \
  --customize-hook="until [ -e '$work/deb' ]; do sleep 1; done; [ -s '$work/deb' ] && cp \"\$(cat '$work/deb')\" \"\$1/tmp\"" \
  --customize-hook="chroot \"\$1\" sh -c 'cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./*.deb'" \
  "$(check_in_root version tarvik16 --version)" \
  "$(check_in_root ctl_help tarvik16-ctl --help)" \
  "$(check_in_root man man tarvik16-ctl)" \
  "$(check_in_root docbase_check install-docs --check /usr/share/doc-base/tarvik16-handbuch)" \
  "$(check_in_root docbase_registered ls /var/lib/doc-base/documents)" \
  bookworm /dev/null "deb http://deb.debian.org/debian bookworm main" \
  "deb http://deb.debian.org/debian-security bookworm-security main" >"$work/mmdebstrap.log" 2>&1 &
root_pid=$!
# However the script ends, the root's wait ends (with no package, if none was named) before the
# scratch folder goes.
trap '[ -e "$work/deb" ] || : >"$work/deb"; wait "$root_pid" || true; rm -rf "$work"' EXIT

# The tests' build, complete as scripts/test builds it before any test: scripts/package's build
# step then finds nothing to do.
if "$source/scripts/configure" --check "$build"; then
  packaging=$build
else
  echo "$build lacks Debian's flags (scripts/build gives them): the package is built in $build/package"
  packaging=$build/package
fi
"$source/scripts/package" --build-dir "$packaging" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log" >&2; echo "FAIL: scripts/package could not make the package" >&2; exit 1; }
cache() { sed -n "s/^$1:[A-Z]*=//p" "$packaging/CMakeCache.txt"; }
name=$(cache CMAKE_PROJECT_NAME)
version=$(cache CMAKE_PROJECT_VERSION)
deb=$(ls "$packaging"/*.deb)
echo "$deb" >"$work/deb.new" && mv "$work/deb.new" "$work/deb"
[ "$(basename "$deb")" = "${name}_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package file is called $(basename "$deb")"

# The files: the same as the install rules stage under the package's prefix.
DESTDIR=$work/stage cmake --install "$packaging" --prefix /usr >"$work/install.log"
staged=$(cd "$work/stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
packaged=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
[ "$packaged" = "$staged" ] || fail "the package's files differ from the staged ones:
$(diff <(echo "$staged") <(echo "$packaged"))"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$name" ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the project's is $version"
[ "$(field Section)" = hamradio ] || fail "Section is $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
# Each library a program loads must be depended on by its package's name, and Qt's German
# texts, which no link reveals, too.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
needed=(qt6-translations-l10n)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in "$work"/stage/usr/bin/*; do
  for library in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    needed+=("$(dpkg -S "*/$multiarch/$library" | sed 's/[:,].*//' | head -n 1)")
  done
done
for package in $(printf '%s\n' "${needed[@]}" | sort -u); do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$name/changelog.gz" | zcat | head -n 1)
[[ "$changelog" == "$name ($version) "* ]] || fail "the changelog's newest entry is not $version: $changelog"

# The licence: Files: * under GPL-3+ in the machine-readable form, pointing to Debian's copy.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$name/copyright")
[[ "$copyright" == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"* ]] ||
  fail "the copyright file is not in the machine-readable format"
grep -Pzq '\nFiles: \*\nCopyright: [^\n]+\nLicense: GPL-3\+\n' <<<"$copyright" ||
  fail "the copyright file does not put Files: * under GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3\.$' <<<"$copyright" ||
  fail "the copyright file does not point to /usr/share/common-licenses/GPL-3"
cmp -s "$source/COPYING" /usr/share/common-licenses/GPL-3 || fail "COPYING is not the text of the GPL 3"

# Debian's flags, as dpkg-buildflags gives them from the source folder, on every compile and
# link command of the package build.
eval "$(cd "$source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
lacking=
while read -r command; do
  case "$command" in
  *".o -c "* | *".gch -c "*) wanted="$CPPFLAGS $CXXFLAGS" ;;
  *" -o bin/"*) wanted=$LDFLAGS ;;
  *) continue ;;
  esac
  for flag in $wanted; do
    [[ " $command " == *" $flag "* ]] || lacking+="$flag in: ${command:0:160}"$'\n'
  done
done < <(ninja -C "$packaging" -t commands all)
[ -z "$lacking" ] || fail "the package build lacks Debian's flags:
$(sort -u <<<"$lacking" | head -n 10)"

# Hardening, read from the programs themselves: position-independent, relocations read-only
# and bound at start, the stack protector in use, the compilers' .comment and .note gone.
mkdir "$work/unpacked"
dpkg-deb --extract "$deb" "$work/unpacked"
for program in "$work"/unpacked/usr/bin/*; do
  program_name=$(basename "$program")
  # Read whole, not piped into grep -q, which would end readelf early (and fail the pipe).
  header=$(readelf -h "$program")
  segments=$(readelf -lW "$program")
  dynamic=$(readelf -dW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  sections=$(readelf -SW "$program")
  grep -q 'Type: *DYN' <<<"$header" || fail "$program_name is not position-independent"
  grep -q GNU_RELRO <<<"$segments" || fail "$program_name lacks relro"
  grep -Eq '\((FLAGS|FLAGS_1)\).*\bNOW\b' <<<"$dynamic" || fail "$program_name lacks bind-now"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program_name has no stack protector"
  for section in .comment .note; do
    if grep -q " \\$section " <<<"$sections"; then fail "$program_name still has its $section section"; fi
  done
done

# lintian: no error, no warning; each information tag it still shows is explained in the
# README, and no hardening tag is among them.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian reports errors or warnings: $(grep -E '^[EW]: ' "$work/lintian.log")"
for tag in $(sed -n 's/^I: [^:]*: \([^ ]*\).*/\1/p' "$work/lintian.log" | sort -u); do
  if [[ "$tag" == hardening-* ]]; then fail "lintian: $tag"; fi
  grep -q "^| \`$tag\` |" "$source/README.md" || fail "lintian's information tag $tag is not explained in the README"
done
grep -v 'running with root privileges' "$work/lintian.log" >&2 || true

# The package build links the packaged programs, all of them; without the tests nothing else.
linked=$(ninja -C "$packaging" -t commands all | sed -n 's|.* -o bin/\([^ ]*\) .*|\1|p' | LC_ALL=C sort)
programs=$(find "$work/stage/usr/bin" ! -type d -printf '%f\n' | LC_ALL=C sort)
if [ "$(cache TARVIK_TESTS)" = OFF ]; then
  [ "$linked" = "$programs" ] || fail "the package build links other programs than the package holds:
$(diff <(echo "$programs") <(echo "$linked"))"
else
  unlinked=$(LC_ALL=C comm -23 <(echo "$programs") <(echo "$linked"))
  [ -z "$unlinked" ] || fail "the build does not link these packaged programs: $unlinked"
fi

# The fresh root, fetched while the package was made, with the package installed.
if ! wait "$root_pid"; then
  cat "$work/mmdebstrap.log" >&2
  fail "no fresh Debian 12 root with the package installed"
else
  in_root() { [ "$(cat "$work/root/$1.status")" = 0 ] && grep -q "$2" "$work/root/$1.out"; }
  in_root version "^tarvik16 $version\$" ||
    fail "tarvik16 --version in the fresh root: $(cat "$work/root/version.out")"
  in_root ctl_help '^Aufruf: tarvik16-ctl .*BEFEHL' ||
    fail "tarvik16-ctl --help in the fresh root: $(cat "$work/root/ctl_help.out")"
  in_root man '^TARVIK16-CTL(1) ' || fail "man tarvik16-ctl in the fresh root: $(head -n 5 "$work/root/man.out")"
  in_root docbase_check 'No problems found' ||
    fail "install-docs --check in the fresh root: $(cat "$work/root/docbase_check.out")"
  in_root docbase_registered '^tarvik16-handbuch$' ||
    fail "doc-base did not register the handbook: $(cat "$work/root/docbase_registered.out")"
fi

end_checks "package: files, control fields, licence, hardening, lintian, the package build's programs, a fresh install and its doc-base entry all fine"
