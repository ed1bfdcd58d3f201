#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the two Debian packages from the build tree with CPack and checks what they say and hold:
# the program's dependencies computed from its binaries, qt6-wayland recommended, and each file in
# the package it belongs to.
#   check-debs.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
program=$(ls "$out"/receiver-selector_*.deb)
dev=$(ls "$out"/receiver-selector-dev_*.deb)

fail() { echo "$*" >&2; exit 1; }
field() { dpkg-deb -f "$1" "$2"; }
# Each listing is taken whole first: grep -q stops reading early, which under pipefail would fail
# the pipe it reads from.
programFiles=$(dpkg-deb -c "$program" | awk '{print $6}')
devFiles=$(dpkg-deb -c "$dev" | awk '{print $6}')
holds() { grep -qx "./$2" <<<"$1" || fail "the $3 package lacks $2"; }

[ "$(field "$program" Package)" = receiver-selector ] || fail "program package misnamed"
[ "$(field "$dev" Package)" = receiver-selector-dev ] || fail "development package misnamed"
depends=$(field "$program" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libboost-json1.81.0 libc6; do
  grep -q "$library" <<<"$depends" || fail "the program's dependencies lack $library: $depends"
done
[ "$(field "$program" Recommends)" = qt6-wayland ] || fail "qt6-wayland is not recommended"
grep -q libboost-json1.81-dev <<<"$(field "$dev" Depends)" || fail "the development package lacks Boost.JSON"

holds "$programFiles" usr/bin/receiver-selector program
holds "$programFiles" usr/lib/receiver-selector/receiver-selector-panel.so program
holds "$programFiles" usr/share/man/man1/receiver-selector.1.gz program
holds "$programFiles" usr/share/doc/receiver-selector/copyright program
holds "$devFiles" usr/include/receiver-selector/host/SelectorProcess.h development
holds "$devFiles" usr/lib/libreceiver-selector-host.a development
holds "$devFiles" usr/lib/cmake/ReceiverSelector/ReceiverSelectorConfig.cmake development
holds "$devFiles" usr/lib/pkgconfig/receiver-selector.pc development
holds "$devFiles" usr/share/doc/receiver-selector-dev/copyright development
holds "$devFiles" usr/include/receiver-selector/host/InstalledSelector.h development
holds "$devFiles" usr/lib/cmake/ReceiverSelector/ReceiverSelectorProgram.cmake development
# The host library's default is the packaged program's path, written for the package's prefix.
unpacked=$out/development
dpkg-deb -x "$dev" "$unpacked"
grep -qx 'inline constexpr const char\* installedSelector = "/usr/bin/receiver-selector";' \
  "$unpacked/usr/include/receiver-selector/host/InstalledSelector.h" || fail "the default selector is not /usr/bin/receiver-selector"
if grep -q 'usr/include\|\.a$' <<<"$programFiles"; then fail "the program package holds development files"; fi
if grep -q 'usr/bin' <<<"$devFiles"; then fail "the development package holds the program"; fi
echo "$(basename "$program"): Depends: $depends"
