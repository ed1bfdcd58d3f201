#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's pictures from the real panel, opened in a private X server (Xvfb) and
# photographed from the screen: docs/panel.png on the example document (the pop-up shows its focus
# ring from the first frame), docs/panel-long.png on the long example list, scrolled by typing the
# start of a name, and the panel in Arabic (mirrored), German and French.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh default receiver-selector grab-screen

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -wr -nolisten tcp 2>/dev/null)
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r number <&3
export DISPLAY=":$number"

# shoot DOCUMENT PICTURE [KEYS TO TYPE]
shoot() {
  build/default/bin/receiver-selector "$(cat "$1")" >/dev/null &
  local selector=$!
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$selector" | head -n 1)
  if [ -n "${3:-}" ]; then
    xdotool type --delay 50 "$3"
  fi
  eval "$(xdotool getwindowgeometry --shell "$window")"
  sleep 0.5 # let the last frame be painted

  # The picture stays inside the screen, however tall the panel.
  local margin=16 top=$((Y - 16)) bottom=$((Y + HEIGHT + 16))
  [ "$top" -ge 0 ] || top=0
  [ "$bottom" -le 800 ] || bottom=800
  build/default/tests/grab-screen "$2" $((X - margin)) "$top" $((WIDTH + 2 * margin)) $((bottom - top)) 2>/dev/null
  xdotool key Escape
  wait "$selector"
  echo "wrote $2 (${WIDTH}x${HEIGHT} panel)"
}

shoot examples/input.json docs/panel.png
shoot examples/long-list.json docs/panel-long.png "West Lib"
shoot examples/arabic.json docs/panel-arabic.png
shoot examples/german.json docs/panel-german.png
shoot examples/french.json docs/panel-french.png
