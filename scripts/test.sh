#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs the whole test suite twice: in the optimised
# build, and under AddressSanitizer and UndefinedBehaviorSanitizer. Under CI, warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${CI:-}" = true ]; then
  presets=(ci ci-sanitize)
else
  presets=(default sanitize)
fi
for preset in "${presets[@]}"; do
  echo "== $preset"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset"
done
