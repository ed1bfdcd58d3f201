#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lays out the tree's C++ sources as .clang-format says, with Debian's clang-format-19 (installed
# when missing). With --check it changes nothing, prints what it would change and fails if that is
# anything.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh clang-format-19

mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run -Werror)
find src tests bench fuzz examples \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format-19 --style=file "${mode[@]}"
