#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a staging prefix and checks what it holds; then configures and builds
# the staged host project (tests/package) against the staged package alone, as C++20, once with the
# tree's compiler (HOST_BUILD_DIR/cmake) and once with Debian's clang 14 (HOST_BUILD_DIR/clang-14),
# and the example host once more with nothing but the tree's compiler and the staged pkg-config
# file (HOST_BUILD_DIR/pkg-config). Every way a host finds the selector program must name the staged
# one. The development files are staged alone as well (STAGE_DIR-development), where the CMake
# package must do without the program.
#   stage.sh BUILD_DIR STAGE_DIR HOST_BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 stage=$2 hostBuild=$3 source=$4

fail() { echo "$*" >&2; exit 1; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
libdir=$(cached CMAKE_INSTALL_LIBDIR)
pythondir=$(cached SELECTOR_PYTHON_DIR)
nodedir=$(cached SELECTOR_NODE_DIR)

rm -rf "$stage" "$stage-development" "$hostBuild"
cmake --install "$build" --prefix "$stage" >/dev/null
cmake --install "$build" --prefix "$stage-development" --component development >/dev/null
cmake -S "$source/tests/package/development-only" -B "$hostBuild/development-only" -G Ninja \
  -DCMAKE_PREFIX_PATH="$stage-development" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
for file in bin/receiver-selector share/man/man1/receiver-selector.1.gz \
    "$libdir"/cmake/ReceiverSelector/ReceiverSelectorConfig.cmake \
    "$libdir"/cmake/ReceiverSelector/ReceiverSelectorProgram.cmake \
    "$libdir"/pkgconfig/receiver-selector.pc share/receiver-selector/input-document.schema.json \
    share/receiver-selector/update-line.schema.json \
    share/doc/receiver-selector/copyright "$pythondir"/receiver_selector/__init__.py \
    "$nodedir"/receiver-selector/index.js; do
  [ -e "$stage/$file" ] || fail "not installed: $file"
done
# The manual page, compressed, is the page in docs/.
gzip -dc "$stage/share/man/man1/receiver-selector.1.gz" | cmp -s - "$source/docs/receiver-selector.1" ||
  fail "the installed manual page is not docs/receiver-selector.1"
# A host's interface and nothing more: the records, the documents and the host helper, and
# their two libraries. Neither the selector's own side of the pipe, nor the JSON mapping behind the
# records, nor anything of Qt.
headers=$(cd "$stage/include" && find . -type f | sort | tr '\n' ' ')
expected="./receiver-selector/host/InstalledSelector.h ./receiver-selector/host/SelectorProcess.h"
expected+=" ./receiver-selector/records/Documents.h ./receiver-selector/records/InitData.h"
expected+=" ./receiver-selector/records/MediaType.h ./receiver-selector/records/Receiver.h"
expected+=" ./receiver-selector/records/ReceiverSelection.h ./receiver-selector/records/Update.h "
[ "$headers" = "$expected" ] || fail "installed headers: $headers"
libraries=$(cd "$stage/$libdir" && find . -maxdepth 1 -name '*.a' | sort | tr '\n' ' ')
[ "$libraries" = "./libreceiver-selector-host.a ./libreceiver-selector-records.a " ] ||
  fail "installed libraries: $libraries"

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
for host in "cmake:$compiler" "clang-14:clang++-14"; do
  dir=$hostBuild/${host%%:*}
  cmake -S "$source/tests/package" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="${host#*:}" \
    -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DEXAMPLE_HOST_DIR="$source/examples/host" "${flags[@]}" >/dev/null
  cmake --build "$dir"
  # With -std=c++20, as the host asked, not with the C++23 the libraries are built with
  # (NativeModule.cpp checks the language version the compiler saw, too).
  grep -q -- '-std=c++20' "$dir/build.ninja" || fail "the ${host%%:*} host was not built with -std=c++20"
  ! grep -q -- '-std=[a-z]*++2[3b]' "$dir/build.ninja" || fail "the ${host%%:*} host was built as C++23"
done

# Only the staged pkg-config file is searched. Taken first, so that its failure ends the script.
pkgconfig() { PKG_CONFIG_PATH='' PKG_CONFIG_LIBDIR="$stage/$libdir/pkgconfig" pkg-config "$@" receiver-selector; }
pkgconfigFlags=$(pkgconfig --cflags --libs)
pkgconfigProgram=$(pkgconfig --variable=program)
read -r -a flagsFromPkgconfig <<<"$pkgconfigFlags"
mkdir -p "$hostBuild/pkg-config"
"$compiler" -std=c++20 "${sanitize[@]}" -O1 "$source/examples/host/main.cpp" "${flagsFromPkgconfig[@]}" \
  -o "$hostBuild/pkg-config/example-host"

# The C++ library's guide's complete host, and the README's host in ten lines, compile and link as
# they stand, with both compilers.
cppBlock() { awk -v heading="$2" '$0 == heading { section = 1 } section && /^```cpp$/ { code = 1; next }
  code && /^```$/ { exit } code' "$1"; }
cppBlock "$source/src/host/README.md" '## A complete host' >"$hostBuild/guide-host.cpp"
cppBlock "$source/README.md" '## A host in ten lines' >"$hostBuild/readme-host.cpp"
for host in guide-host readme-host; do
  grep -q 'SelectorProcess::start' "$hostBuild/$host.cpp" || fail "no host found for $host"
  for cxx in "$compiler" clang++-14; do
    "$cxx" -std=c++20 -Wall -Wextra -Werror "${sanitize[@]}" "$hostBuild/$host.cpp" "${flagsFromPkgconfig[@]}" \
      -o "$hostBuild/$host"
  done
done

# The host library's default, the CMake package's imported executable and the pkg-config variable
# each name the staged program.
program=$(realpath "$stage/bin/receiver-selector")
for host in cmake clang-14; do
  mapfile -t paths < <("$hostBuild/$host/program-paths")
  [ "${#paths[@]}" = 2 ] || fail "program-paths printed ${#paths[@]} lines"
  for path in "${paths[@]}"; do
    [ "$(realpath -m "$path")" = "$program" ] || fail "the $host host finds the selector at $path, not $program"
  done
done
[ "$(realpath -m "$pkgconfigProgram")" = "$program" ] ||
  fail "pkg-config's program variable is $pkgconfigProgram, not $program"
# So do the Python and Node.js host modules' defaults.
pythonProgram=$(PYTHONPATH="$stage/$pythondir" /usr/bin/python3 -c 'import receiver_selector; print(receiver_selector.PROGRAM)')
[ "$(realpath -m "$pythonProgram")" = "$program" ] || fail "the Python module's default is $pythonProgram, not $program"
nodeProgram=$(NODE_PATH="$stage/$nodedir" /usr/bin/node -p "require('receiver-selector').PROGRAM")
[ "$(realpath -m "$nodeProgram")" = "$program" ] || fail "the Node.js module's default is $nodeProgram, not $program"
