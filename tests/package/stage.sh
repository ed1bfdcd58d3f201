#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a staging prefix, checks what it holds, then configures and builds
# the staged host project (tests/package) against the staged package alone, and the example host
# once more with nothing but a compiler and the staged pkg-config file.
#   stage.sh BUILD_DIR STAGE_DIR HOST_BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 stage=$2 hostBuild=$3 source=$4

rm -rf "$stage" "$hostBuild"
cmake --install "$build" --prefix "$stage" >/dev/null
for file in bin/receiver-selector share/man/man1/receiver-selector.1.gz \
    include/receiver-selector/records/InitData.h include/receiver-selector/host/SelectorProcess.h \
    lib/cmake/ReceiverSelector/ReceiverSelectorConfig.cmake lib/pkgconfig/receiver-selector.pc \
    share/receiver-selector/input-document.schema.json share/doc/receiver-selector/copyright; do
  [ -e "$stage/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
# The manual page, compressed, is the page in docs/.
gzip -dc "$stage/share/man/man1/receiver-selector.1.gz" | cmp -s - "$source/docs/receiver-selector.1" ||
  { echo "the installed manual page is not docs/receiver-selector.1" >&2; exit 1; }
# A host's interface and nothing more: the records, the two documents and the host helper, and
# their two libraries. Neither the selector's own side of the pipe, nor the JSON mapping behind the
# records, nor anything of Qt.
headers=$(cd "$stage/include" && find . -type f | sort | tr '\n' ' ')
expected="./receiver-selector/host/SelectorProcess.h ./receiver-selector/records/Documents.h"
expected+=" ./receiver-selector/records/InitData.h ./receiver-selector/records/MediaType.h"
expected+=" ./receiver-selector/records/Receiver.h ./receiver-selector/records/ReceiverSelection.h "
[ "$headers" = "$expected" ] || { echo "installed headers: $headers" >&2; exit 1; }
libraries=$(cd "$stage/lib" && find . -maxdepth 1 -name '*.a' | sort | tr '\n' ' ')
[ "$libraries" = "./libreceiver-selector-host.a ./libreceiver-selector-records.a " ] ||
  { echo "installed libraries: $libraries" >&2; exit 1; }

# Only the staged prefix is searched, and a compiler is all the project gets from the build (with
# the sanitizers' flags, when the staged libraries carry them).
flags=()
sanitize=()
if grep -q '^SELECTOR_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  sanitize=(-fsanitize=address,undefined)
  flags=(-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined
         -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined)
fi
compiler=$(grep '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" | cut -d= -f2)
cmake -S "$source/tests/package" -B "$hostBuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DEXAMPLE_HOST_DIR="$source/examples/host" "${flags[@]}" >/dev/null
cmake --build "$hostBuild"

# Only the staged pkg-config file is searched. Taken first, so that its failure ends the script.
pkgconfigFlags=$(PKG_CONFIG_PATH='' PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig" pkg-config --cflags --libs receiver-selector)
read -r -a pkgconfig <<<"$pkgconfigFlags"
mkdir -p "$hostBuild/pkg-config"
"$compiler" -std=c++20 "${sanitize[@]}" -O1 "$source/examples/host/main.cpp" "${pkgconfig[@]}" \
  -o "$hostBuild/pkg-config/example-host"
