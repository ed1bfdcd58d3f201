#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the four Debian packages from the build tree with CPack and checks what they say and hold:
# the program's dependencies computed from its binaries, qt6-wayland recommended, each file in the
# package it belongs to, and lintian --pedantic with its informational tags too: not one tag, and
# no override, in any package.
#   check-debs.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
program=$(ls "$out"/receiver-selector_*.deb)
dev=$(ls "$out"/receiver-selector-dev_*.deb)
python=$(ls "$out"/python3-receiver-selector_*_all.deb)
node=$(ls "$out"/node-receiver-selector_*_all.deb)
libdir=usr/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")

fail() { echo "$*" >&2; exit 1; }
field() { dpkg-deb -f "$1" "$2"; }
# Each listing is taken whole first: grep -q stops reading early, which under pipefail would fail
# the pipe it reads from.
programFiles=$(dpkg-deb -c "$program" | awk '{print $6}')
devFiles=$(dpkg-deb -c "$dev" | awk '{print $6}')
pythonFiles=$(dpkg-deb -c "$python" | awk '{print $6}')
nodeFiles=$(dpkg-deb -c "$node" | awk '{print $6}')
holds() { grep -qx "./$2" <<<"$1" || fail "the $3 package lacks $2"; }

[ "$(field "$program" Package)" = receiver-selector ] || fail "program package misnamed"
[ "$(field "$dev" Package)" = receiver-selector-dev ] || fail "development package misnamed"
depends=$(field "$program" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libboost-json1.81.0 libc6; do
  grep -q "$library" <<<"$depends" || fail "the program's dependencies lack $library: $depends"
done
[ "$(field "$program" Recommends)" = qt6-wayland ] || fail "qt6-wayland is not recommended"
grep -q libboost-json1.81-dev <<<"$(field "$dev" Depends)" || fail "the development package lacks Boost.JSON"
[ "$(field "$python" Depends)" = "python3 (>= 3.11)" ] || fail "the Python module's dependencies: $(field "$python" Depends)"
[ "$(field "$node" Depends)" = "nodejs (>= 18)" ] || fail "the Node.js module's dependencies: $(field "$node" Depends)"

holds "$programFiles" usr/bin/receiver-selector program
holds "$programFiles" "$libdir"/receiver-selector/receiver-selector-panel.so program
holds "$programFiles" usr/share/man/man1/receiver-selector.1.gz program
holds "$programFiles" usr/bin/receiver-selector-check program
holds "$programFiles" usr/share/man/man1/receiver-selector-check.1.gz program
holds "$programFiles" usr/libexec/receiver-selector/receiver-selector-server program
holds "$programFiles" usr/lib/systemd/user/receiver-selector.socket program
holds "$programFiles" usr/lib/systemd/user/receiver-selector.service program
holds "$programFiles" usr/bin/receiver-selector-native-host program
holds "$programFiles" usr/share/man/man1/receiver-selector-native-host.1.gz program
for module in receiver-selector.js receiver-selector.d.ts; do
  holds "$programFiles" usr/share/receiver-selector/extension/$module program
done
holds "$devFiles" usr/include/receiver-selector/host/SelectorProcess.h development
holds "$devFiles" "$libdir"/libreceiver-selector-host.a development
holds "$devFiles" "$libdir"/cmake/ReceiverSelector/ReceiverSelectorConfig.cmake development
holds "$devFiles" "$libdir"/pkgconfig/receiver-selector.pc development
holds "$devFiles" usr/include/receiver-selector/host/InstalledSelector.h development
holds "$devFiles" "$libdir"/cmake/ReceiverSelector/ReceiverSelectorProgram.cmake development
for module in __init__.py _asyncio.py _blocking.py _installation.py _outcome.py _program.py _records.py _spawn.py py.typed; do
  holds "$pythonFiles" usr/lib/python3/dist-packages/receiver_selector/$module Python
done
for module in package.json index.js index.d.ts exchange.js installation.js process.js program.js records.js; do
  holds "$nodeFiles" usr/share/nodejs/receiver-selector/$module Node.js
done
for pair in "$programFiles:receiver-selector" "$devFiles:receiver-selector-dev" \
    "$pythonFiles:python3-receiver-selector" "$nodeFiles:node-receiver-selector"; do
  for doc in copyright changelog.gz; do holds "${pair%%:*}" "usr/share/doc/${pair##*:}/$doc" "${pair##*:}"; done
done
if grep -q 'usr/include\|\.a$' <<<"$programFiles"; then fail "the program package holds development files"; fi
if grep -q 'usr/bin' <<<"$devFiles"; then fail "the development package holds the program"; fi
if grep -q '__pycache__\|\.pyc$' <<<"$pythonFiles"; then fail "the Python package holds bytecode"; fi

# The resident panel's service starts the packaged server.
dpkg-deb -x "$program" "$out/program"
grep -qx 'ExecStart=/usr/libexec/receiver-selector/receiver-selector-server' "$out/program/usr/lib/systemd/user/receiver-selector.service" ||
  fail "the resident panel's service does not start /usr/libexec/receiver-selector/receiver-selector-server"

# The host library's default is the packaged program's path, written for the package's prefix; the
# host modules find the packaged program beside them.
unpacked=$out/unpacked
for deb in "$dev" "$python" "$node"; do dpkg-deb -x "$deb" "$unpacked"; done
grep -qx 'inline constexpr const char\* installedSelector = "/usr/bin/receiver-selector";' \
  "$unpacked/usr/include/receiver-selector/host/InstalledSelector.h" || fail "the default selector is not /usr/bin/receiver-selector"
pythonProgram=$(PYTHONPATH="$unpacked/usr/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
  'import receiver_selector; print(receiver_selector.PROGRAM)')
[ "$pythonProgram" = "$unpacked/usr/bin/receiver-selector" ] || fail "the Python module's default is $pythonProgram"
nodeProgram=$(NODE_PATH="$unpacked/usr/share/nodejs" /usr/bin/node -p "require('receiver-selector').PROGRAM")
[ "$nodeProgram" = "$unpacked/usr/bin/receiver-selector" ] || fail "the Node.js module's default is $nodeProgram"

# lintian warns when it runs as root, which CI does; that line is its own, not a package's. A
# sanitizer build is not fortified (the fortified calls would only stand between the sanitizers and
# the calls they watch), so its packages say so, and that alone is expected of them.
expected=()
if grep -q '^SELECTOR_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  expected=(--suppress-tags hardening-no-fortify-functions)
fi
report=$(lintian --pedantic --display-info --display-experimental --show-overrides "${expected[@]}" \
  "$program" "$dev" "$python" "$node" 2>&1 | grep -vx 'running with root privileges is not recommended!' || true)
[ -z "$report" ] || fail "lintian:"$'\n'"$report"
for deb in "$program" "$dev" "$python" "$node"; do echo "$(basename "$deb"): lintian --pedantic: clean"; done
echo "$(basename "$program"): Depends: $depends"
