#!/usr/bin/env bash
# Makes the Debian package from the built tree with CPack, as scripts/package does from a
# build of its own, and checks it as Debian would: it holds exactly the files that the install
# rules stage, its control fields name the package, the version, the section hamradio and the
# packages of the libraries its programs load, its changelog names its version, and lintian
# finds no error in it. The build that scripts/package configures links exactly the programs
# that the package holds. Last, apt-get installs the package into a fresh Debian 12 root,
# fetched from Debian's mirror, where tarvik16 --version, tarvik16-ctl --help and
# man tarvik16-ctl must work.
# Usage: package.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=lib/checks.sh
source "$source/tests/e2e/lib/checks.sh"
start_checks package

for tool in cpack dpkg-deb lintian mmdebstrap objdump ninja; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
name=$(cache CMAKE_PROJECT_NAME)
version=$(cache CMAKE_PROJECT_VERSION)

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack could not make the package" >&2; exit 1; }
deb=$(ls "$work"/deb/*.deb)
[ "$(basename "$deb")" = "${name}_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package file is called $(basename "$deb")"

# The files: the same as the install rules stage under the package's prefix.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log"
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

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian reports errors"
grep -v 'running with root privileges' "$work/lintian.log" >&2 || true

# scripts/package builds the default target without the tests: that must link the packaged
# programs, all of them and nothing else.
cmake -S "$source" -B "$work/config" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_TESTS=OFF \
  >"$work/config.log" 2>&1 || { cat "$work/config.log" >&2; exit 1; }
linked=$(ninja -C "$work/config" -t commands all | sed -n 's|.* -o bin/\([^ ]*\) .*|\1|p' | LC_ALL=C sort)
programs=$(find "$work/stage/usr/bin" ! -type d -printf '%f\n' | LC_ALL=C sort)
[ "$linked" = "$programs" ] || fail "the package build links other programs than the package holds:
$(diff <(echo "$programs") <(echo "$linked"))"

# A fresh Debian 12 root: the bare system with apt and man; the package comes in as a user
# brings it, with apt-get install ./FILE. Each check's output and status land in $work/root.
mkdir "$work/root"
check_in_root() {
  local check=$1
  shift
  printf -- '--customize-hook=chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root %s >%q 2>&1; echo $? >%q' \
    "$*" "$work/root/$check.out" "$work/root/$check.status"
}
if ! mmdebstrap --variant=apt --include=man-db --dpkgopt=force-unsafe-io --format=null \
  --customize-hook="copy-in '$deb' /tmp" \
  --customize-hook="chroot \"\$1\" sh -c 'cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$deb")'" \
  "$(check_in_root version tarvik16 --version)" \
  "$(check_in_root ctl_help tarvik16-ctl --help)" \
  "$(check_in_root man man tarvik16-ctl)" \
  bookworm /dev/null "deb http://deb.debian.org/debian bookworm main" \
  "deb http://deb.debian.org/debian-security bookworm-security main" >"$work/mmdebstrap.log" 2>&1; then
  cat "$work/mmdebstrap.log" >&2
  fail "no fresh Debian 12 root with the package installed"
else
  in_root() { [ "$(cat "$work/root/$1.status")" = 0 ] && grep -q "$2" "$work/root/$1.out"; }
  in_root version "^tarvik16 $version\$" ||
    fail "tarvik16 --version in the fresh root: $(cat "$work/root/version.out")"
  in_root ctl_help '^Aufruf: tarvik16-ctl .*BEFEHL' ||
    fail "tarvik16-ctl --help in the fresh root: $(cat "$work/root/ctl_help.out")"
  in_root man '^TARVIK16-CTL(1) ' || fail "man tarvik16-ctl in the fresh root: $(head -n 5 "$work/root/man.out")"
fi

end_checks "package: files, control fields, lintian, the package build's programs and a fresh install all fine"
