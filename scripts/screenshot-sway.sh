#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the pictures of a live panel under sway, on wlroots' headless backend as the tests start
# it, photographed with grim: docs/panel-sway-live-empty.png (the whole screen, the panel empty),
# docs/panel-sway-live-24.png (the whole screen once 24 receivers have arrived) and
# docs/panel-sway-long-failure.png (the panel, a cast failed for a reason of 126 characters); and
# docs/measured/sway-long-list.png, the long example list as it stands under sway's bar.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh default receiver-selector virtual-input

work=$(mktemp -d)
runtime=$(mktemp -d)
sway=
selector=
cleanup() {
  [ -z "${input_PID:-}" ] || kill "$input_PID" 2>/dev/null || true
  [ -z "$selector" ] || kill "$selector" 2>/dev/null || true
  [ -z "$sway" ] || kill "$sway" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT

# Debian's configuration but for its wallpaper, which needs the sway-backgrounds package (a solid
# colour, as in the tests), and its bar's clock, which would make each picture new. As root,
# sway runs as nobody, which then owns its runtime folder.
sed -e 's/^output \* bg .*/output * bg #202020 solid_color/' \
  -e 's/^\( *\)status_command .*/\1status_command echo/' /etc/sway/config >"$runtime/config"
command=(/usr/bin/sway -c "$runtime/config")
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$runtime"
  command=(/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "${command[@]}")
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" \
  HOME="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${command[@]}" >"$work/sway.log" 2>&1 &
sway=$!

socket='' ipc=''
for _ in $(seq 300); do
  socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
  ipc=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*' -print -quit)
  [ -n "$socket" ] && [ -n "$ipc" ] && swaymsg -s "$ipc" -t get_outputs >/dev/null 2>&1 && break
  kill -0 "$sway" 2>/dev/null || { cat "$work/sway.log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$ipc" ] || { echo "sway did not start" >&2; cat "$work/sway.log" >&2; exit 1; }
client=(env -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY="$socket")

# box: the selector's window as "X,Y WIDTHxHEIGHT", its title bar included; nothing while sway
# shows none of its.
box() {
  swaymsg -s "$ipc" -t get_tree | python3 -c '
import json, sys
def find(node):
    if node.get("pid") == int(sys.argv[1]):
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
node = find(json.load(sys.stdin))
if node:
    r, title = node["rect"], node["deco_rect"]["height"]
    print("%d,%d %dx%d" % (r["x"], r["y"] - title, r["width"], r["height"] + title))
' "$selector"
}
# photograph PICTURE [AREA]: the whole screen, or that area of it.
photograph() {
  sleep 0.5 # let the last frame be painted
  local area=()
  [ -z "${2:-}" ] || area=(-g "$2")
  "${client[@]}" grim "${area[@]}" "$1"
  echo "wrote $1"
}
# margin BOX: the box and 16 pixels around it.
margin() {
  local x y w h
  IFS=', x' read -r x y w h <<<"$1"
  echo "$((x - 16)),$((y - 16)) $((w + 32))x$((h + 32))"
}

# A keyboard of this script's own on sway's seat, there before the panel, as a person's is.
coproc input { "${client[@]}" build/default/tests/support/wayland/virtual-input; }
echo keyboard >&"${input[1]}"
read -r answer <&"${input[0]}"
[ "$answer" = ok ] || { echo "virtual-input could not add a keyboard" >&2; exit 1; }

# A live panel whose update lines come through a FIFO this script writes to. On Wayland it takes
# from the start the height it may grow to, so it shows that it has taken a line by its picture
# alone: one that is new, and the same twice in a row (a spinner turning never is).
mkfifo "$work/updates" "$work/selections"
"${client[@]}" QT_QPA_PLATFORM=wayland build/default/bin/receiver-selector "$(cat examples/live.json)" \
  <"$work/updates" >"$work/selections" &
selector=$!
exec 4>"$work/updates" 5<"$work/selections"
for _ in $(seq 300); do [ -n "$(box)" ] && break; sleep 0.1; done
[ -n "$(box)" ] || { echo "the panel did not appear under sway" >&2; exit 1; }
look() { "${client[@]}" grim -g "$(box)" -t ppm - | sha1sum; }
# send LINE: writes the update line, then waits until the panel shows it and stands still.
send() {
  local before last now
  before=$(look)
  printf '%s\n' "$1" >&4
  last=$before
  for _ in $(seq 50); do
    sleep 0.3
    now=$(look)
    [ "$now" != "$before" ] && [ "$now" = "$last" ] && return
    last=$now
  done
  echo "the panel did not show ${1:0:60}..." >&2
  exit 1
}
# receivers FIRST COUNT: an update line of that many of the long example list's receivers, from the
# one at FIRST on.
receivers() {
  python3 -c 'import json, sys; r = json.load(open("examples/long-list.json"))["receivers"]
print(json.dumps({"receivers": r[int(sys.argv[1]):int(sys.argv[1]) + int(sys.argv[2])]}, ensure_ascii=False))' "$@"
}

photograph docs/panel-sway-live-empty.png
send "$(receivers 0 24)"
photograph docs/panel-sway-live-24.png

# A short list, a cast to its first row, and its failure told in 126 characters.
study='{"friendlyName":"Upstairs study","host":"study-7e21.local","id":"study","port":6420}'
living='{"friendlyName":"Living room","host":"192.168.1.20","id":"living-room-1","port":7300}'
kitchen='{"friendlyName":"Kitchen","host":"192.168.1.31","id":"kitchen-speaker","port":7300}'
send "{\"receivers\":[$study,$living,$kitchen]}"
for command in "key Tab" "key space"; do
  echo "$command" >&"${input[1]}"
  read -r answer <&"${input[0]}"
  [ "$answer" = ok ] || { echo "virtual-input said $answer to $command" >&2; exit 1; }
done
read -r selection <&5
[[ "$selection" == '{"receiver":{"friendlyName":"Upstairs study",'* ]] || { echo "cast: $selection" >&2; exit 1; }
reason="The receiver in the upstairs study did not answer within ten seconds. Check that it is on and on this network, then try again."
[ "${#reason}" = 126 ]
send "{\"castFailed\":\"$reason\"}"
photograph docs/panel-sway-long-failure.png "$(margin "$(box)")"

printf '%s\n' '{"close":true}' >&4
wait "$selector"

"${client[@]}" QT_QPA_PLATFORM=wayland build/default/bin/receiver-selector "$(cat examples/long-list.json)" >/dev/null &
selector=$!
for _ in $(seq 300); do [ -n "$(box)" ] && break; sleep 0.1; done
[ -n "$(box)" ] || { echo "the long list did not appear under sway" >&2; exit 1; }
photograph docs/measured/sway-long-list.png
echo "key Escape" >&"${input[1]}"
read -r answer <&"${input[0]}"
wait "$selector"
selector=
eval "exec ${input[1]}>&-" # its end of input: it takes its keyboard away and ends
wait "$input_PID"
