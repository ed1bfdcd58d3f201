#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what a CMake preset needs and this machine lacks, configures the preset and builds it,
# or only the targets named after it:
#   build.sh PRESET [TARGET...]
# The preset decides what is installed: configuring `program` finds the compiler, Qt and Boost.JSON
# only, `fuzz` clang 19 too; every other preset builds the tests and benchmarks as well and finds
# what they need.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 1 ] || { echo "usage: $0 PRESET [TARGET...]" >&2; exit 2; }
preset=$1
shift
case $preset in
  program) purposes=(build runtime) ;;
  fuzz) purposes=(build fuzz) ;;
  *) purposes=(build runtime test bench) ;;
esac

bash scripts/install-deps.sh "${purposes[@]}"
cmake --preset "$preset" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
