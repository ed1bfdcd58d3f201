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
holds() { dpkg-deb -c "$1" | awk '{print $6}' | grep -qx "./$2" || fail "$(basename "$1") lacks $2"; }

[ "$(field "$program" Package)" = receiver-selector ] || fail "program package misnamed"
[ "$(field "$dev" Package)" = receiver-selector-dev ] || fail "development package misnamed"
depends=$(field "$program" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libboost-json1.81.0 libc6; do
  grep -q "$library" <<<"$depends" || fail "the program's dependencies lack $library: $depends"
done
[ "$(field "$program" Recommends)" = qt6-wayland ] || fail "qt6-wayland is not recommended"
grep -q libboost-json1.81-dev <<<"$(field "$dev" Depends)" || fail "the development package lacks Boost.JSON"

holds "$program" usr/bin/receiver-selector
holds "$program" usr/lib/receiver-selector/receiver-selector-panel.so
holds "$program" usr/share/man/man1/receiver-selector.1.gz
holds "$program" usr/share/doc/receiver-selector/copyright
holds "$dev" usr/include/receiver-selector/host/SelectorProcess.h
holds "$dev" usr/lib/libreceiver-selector-host.a
holds "$dev" usr/lib/cmake/ReceiverSelector/ReceiverSelectorConfig.cmake
holds "$dev" usr/lib/pkgconfig/receiver-selector.pc
holds "$dev" usr/share/doc/receiver-selector-dev/copyright
if dpkg-deb -c "$program" | grep -q 'usr/include\|\.a$'; then fail "the program package holds development files"; fi
if dpkg-deb -c "$dev" | grep -q 'usr/bin'; then fail "the development package holds the program"; fi
echo "$(basename "$program"): Depends: $depends"
