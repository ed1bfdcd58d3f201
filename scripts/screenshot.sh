#!/usr/bin/env bash
# Makes docs/panel.png: the real panel, opened on the example document in a private X server
# (Xvfb) and photographed from the screen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target receiver-selector grab-screen

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -wr -nolisten tcp 2>/dev/null)
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r number <&3
export DISPLAY=":$number"

build/default/src/receiver-selector "$(cat examples/input.json)" >/dev/null &
selector=$!
window=$(xdotool search --sync --onlyvisible --pid "$selector" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 0.5 # let the first frame be painted

margin=16
build/default/tests/grab-screen docs/panel.png $((X - margin)) $((Y - margin)) \
  $((WIDTH + 2 * margin)) $((HEIGHT + 2 * margin)) 2>/dev/null
xdotool key Escape
wait "$selector"
echo "wrote docs/panel.png (${WIDTH}x${HEIGHT} panel)"
