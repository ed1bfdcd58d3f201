#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy over the tree's own sources with the checks in .clang-tidy, and fails when it
# finds anything. Debian's clang-tidy-19 is installed when missing (Debian 12's clang-tidy 14
# cannot parse the tree's C++23). It reads the compile commands of the default build, which it
# configures and builds first so that Qt's generated sources exist. Arguments go to
# run-clang-tidy-19: a regular expression narrows the files (scripts/tidy.sh 'src/host/'), -fix
# applies the fixes that come with the findings.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh default
bash scripts/install-packages.sh clang-tidy-19

files="$(pwd)/(src|tests|bench|fuzz|examples)/.*\.cpp$"
[ $# -gt 0 ] && [ "${1#-}" = "$1" ] && { files="$(pwd)/.*$1.*\.cpp$"; shift; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy-19 -p build/default -quiet -j "$(nproc)" "$@" "$files" 2>/dev/null | tee "$log"
# run-clang-tidy reports a finding as a warning and still succeeds; here a finding fails.
! grep -qE '^/.*: (warning|error): ' "$log"
