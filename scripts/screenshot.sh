#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's pictures from the real panel, opened in a private X server (Xvfb) and
# photographed from the screen: docs/panel.png on the example document (the pop-up shows its focus
# ring from the first frame), docs/panel-long.png on the long example list, scrolled by typing the
# start of a name, and the panel in Arabic (mirrored), German and French; and a live panel on
# examples/live.json as a host fills it: empty, with two receivers found, and with a failed cast
# shown in its row. Then scripts/screenshot-sway.sh makes the pictures under sway.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh default receiver-selector grab-screen

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -wr -nolisten tcp 2>/dev/null)
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r number <&3
export DISPLAY=":$number"

# photograph WINDOW PICTURE: the window and a margin around it; the picture stays inside the
# screen, however tall the panel.
photograph() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  sleep 0.5 # let the last frame be painted
  local margin=16 top=$((Y - 16)) bottom=$((Y + HEIGHT + 16))
  [ "$top" -ge 0 ] || top=0
  [ "$bottom" -le 800 ] || bottom=800
  build/default/tests/grab-screen "$2" $((X - margin)) "$top" $((WIDTH + 2 * margin)) $((bottom - top)) 2>/dev/null
  echo "wrote $2 (${WIDTH}x${HEIGHT} panel)"
}

# shoot DOCUMENT PICTURE [KEYS TO TYPE]
shoot() {
  build/default/bin/receiver-selector "$(cat "$1")" >/dev/null &
  local selector=$!
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$selector" | head -n 1)
  if [ -n "${3:-}" ]; then
    xdotool type --delay 50 "$3"
  fi
  photograph "$window" "$2"
  xdotool key Escape
  wait "$selector"
}

shoot examples/input.json docs/panel.png
shoot examples/long-list.json docs/panel-long.png "West Lib"
shoot examples/arabic.json docs/panel-arabic.png
shoot examples/german.json docs/panel-german.png
shoot examples/french.json docs/panel-french.png

# The live panel. The host's end of its standard input is a FIFO this script writes to; it shows
# that it has taken an update by its height.
live=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$live"' EXIT
mkfifo "$live/updates" "$live/selections"
build/default/bin/receiver-selector "$(cat examples/live.json)" <"$live/updates" >"$live/selections" &
selector=$!
exec 4>"$live/updates" 5<"$live/selections"
window=$(xdotool search --sync --onlyvisible --pid "$selector" | head -n 1)
xdotool mousemove 0 0
height() { xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p'; }
# send LINE: writes the update line, then waits until the panel's height is no longer what it was.
send() {
  local before
  before=$(height)
  printf '%s\n' "$1" >&4
  while [ "$(height)" = "$before" ]; do sleep 0.05; done
}
living='{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":7300}'
kitchen='{"friendlyName":"Kitchen","host":"192.168.1.31","id":"kitchen-speaker","port":7300}'
bedroom='{"friendlyName":"Bedroom TV","host":"fe80::1c2d:3e4f","id":"bedroom-tv","port":6420}'
photograph "$window" docs/panel-live-empty.png
send "{\"receivers\":[$living]}"
send "{\"receivers\":[$living,$kitchen]}"
photograph "$window" docs/panel-live-filling.png
send "{\"receivers\":[$living,$kitchen,$bedroom]}"
xdotool key Tab Tab space
read -r _ <&5 # the kitchen's selection line
send '{"castFailed":"The kitchen speaker is busy."}'
photograph "$window" docs/panel-live-failed.png
printf '%s\n' '{"close":true}' >&4
wait "$selector"

bash scripts/screenshot-sway.sh
