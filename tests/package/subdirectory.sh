#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds the host in tests/package/subdirectory, which adds the selector's tree with
# add_subdirectory, with everything but Boost.JSON out of find_package's reach.
#   subdirectory.sh BUILD_DIR HOST_BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 hostBuild=$2 source=$3
rm -rf "$hostBuild"
unreachable=()
for package in Qt6 GTest benchmark X11 PkgConfig Fontconfig; do
  unreachable+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON")
done
flags=()
if grep -q '^SELECTOR_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  flags=(-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined
         -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined)
fi
cmake -S "$source/tests/package/subdirectory" -B "$hostBuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --no-warn-unused-cli \
  -DCMAKE_CXX_COMPILER="$(grep '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" | cut -d= -f2)" \
  -DSELECTOR_SOURCE_DIR="$source" "${unreachable[@]}" "${flags[@]}" >/dev/null
cmake --build "$hostBuild"
# Nothing but the host's own targets and the host's two libraries was built.
built=$(cd "$hostBuild" && find . -name '*.a' -o -name '*.so' -o -type f -perm -u+x -name '*-*' | sort | tr '\n' ' ')
expected="./example-host ./libnative-module.so"
expected+=" ./receiver-selector/src/libreceiver-selector-host.a ./receiver-selector/src/libreceiver-selector-records.a "
[ "$built" = "$expected" ] || { echo "built: $built" >&2; exit 1; }
