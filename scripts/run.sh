#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the selector (the program preset, into build/program) and opens
# its panel on the example document, or on the document named as the argument
# (examples/long-list.json, say). The selection, when you press a cast button, is printed on
# standard output, which carries nothing else: what installing and building say goes to standard
# error.
set -euo pipefail
document=$(realpath "${1:-$(dirname "$0")/../examples/input.json}")
cd "$(dirname "$0")/.."

bash scripts/build.sh program >&2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run this from a desktop session (DISPLAY or WAYLAND_DISPLAY must be set)." >&2
  echo "scripts/screenshot.sh shows the panel on a virtual X server instead." >&2
  exit 1
fi
exec build/program/bin/receiver-selector "$(cat "$document")"
