#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Debian packages and installs the program's and the two host modules' on a bare minimal
# Debian 12 in a chroot, as a user's apt-get would (without Recommends, as the README suggests,
# after saying what they would cost), then runs what it installed: the program without an
# argument, without a display, and on a private X server, where its panel must appear and SIGTERM
# must end it; and each host module, which must start the installed program by default and end it.
# Fails if any of that goes otherwise. Needs root (debootstrap, chroot, mounts) and a network
# mirror. The bare system is bootstrapped once and kept in root's own cache folder
# (/var/cache/receiver-selector), where no other user can put a system of theirs for root to
# unpack; everything else lives in a folder private to the run.
#   sudo bash scripts/try-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "try-deb.sh: run as root" >&2; exit 2; }

bash scripts/build.sh program
bash scripts/install-packages.sh debootstrap dpkg-dev file
work=$(mktemp -d /tmp/receiver-selector-try.XXXXXX)
debs=$work/debs
# The chroot's root is the system's /: readable by everyone, as apt's own user needs it.
root=$work/root
mkdir -m 755 "$root"
(cd build/program && cpack -G DEB -B "$debs" >/dev/null)

cache=/var/cache/receiver-selector
base=$cache/debian-12-minbase.tar
cleanup() {
  for m in dev/pts dev/shm sys proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
if [ ! -f "$base" ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)
  echo "bootstrapping a minimal Debian 12 (once; kept in $base) ..."
  debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
  mkdir -p -m 700 "$cache"
  tar -C "$root" -cf "$base.part" . && mv "$base.part" "$base"
else
  tar -C "$root" -xf "$base"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
for package in receiver-selector python3-receiver-selector node-receiver-selector; do
  cp "$debs"/"$package"_*.deb "$root/tmp/$package.deb"
done
cp examples/input.json "$root/tmp/input.json"

# Each host module starts the installed program by default, on the X server the script starts, and
# ends it once its panel is on screen.
cat >"$root/tmp/python-host.py" <<'EOF'
import signal, subprocess, sys, time
from receiver_selector import PROGRAM, InitData, MediaType, Receiver, SelectorExit, SelectorProcess
assert PROGRAM == "/usr/bin/receiver-selector", PROGRAM
offer = InitData(receivers=[Receiver(friendly_name="Living room", host="192.168.1.20", id="living-room-1", port=7300)],
                 default_media_type=MediaType.TAB, i18n_extension_name="Beam Lantern", i18n_cast_button_title="Cast",
                 i18n_media_type_app="App", i18n_media_type_tab="Tab", i18n_media_type_screen="Screen",
                 i18n_media_select_cast_label="Cast", i18n_media_select_to_label="to")
with SelectorProcess.start(offer) as selector:
    for _ in range(100):
        if '"Beam Lantern"' in subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout:
            break
        time.sleep(0.1)
    else:
        sys.exit("the panel did not appear")
    ended = selector.terminate()
assert ended == SelectorExit(signal=signal.SIGTERM), ended
print(f"python3-receiver-selector: started {PROGRAM}, its panel appeared, terminate() gave {ended}")
EOF
cat >"$root/tmp/node-host.js" <<'EOF'
const { execFileSync } = require('child_process');
const assert = require('assert/strict');
const { MediaType, PROGRAM, SelectorProcess } = require('receiver-selector');
assert.equal(PROGRAM, '/usr/bin/receiver-selector');
const offer = { receivers: [{ friendlyName: 'Living room', host: '192.168.1.20', id: 'living-room-1', port: 7300 }],
  defaultMediaType: MediaType.tab, i18n_extensionName: 'Beam Lantern', i18n_castButtonTitle: 'Cast',
  i18n_mediaTypeApp: 'App', i18n_mediaTypeTab: 'Tab', i18n_mediaTypeScreen: 'Screen',
  i18n_mediaSelectCastLabel: 'Cast', i18n_mediaSelectToLabel: 'to' };
(async () => {
  const selector = SelectorProcess.start(offer);
  let shown = false;
  for (let i = 0; i < 100 && !shown; i += 1) {
    shown = execFileSync('xwininfo', ['-root', '-tree']).toString().includes('"Beam Lantern"');
    if (!shown) await new Promise((resolve) => { setTimeout(resolve, 100); });
  }
  assert.ok(shown, 'the panel did not appear');
  const ended = await selector.terminate();
  assert.deepEqual(ended, { exitStatus: null, signal: 'SIGTERM' });
  console.log(`node-receiver-selector: started ${PROGRAM}, its panel appeared, terminate() gave ${JSON.stringify(ended)}`);
})();
EOF

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mkdir -p "$root/dev/shm" "$root/dev/pts" && mount -t tmpfs tmpfs "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"

chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 bash -c '
set -euo pipefail
fail() { echo "try-deb.sh: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq

# What installing the program costs on the bare system, with Recommends and without: the packages
# apt would install (the program itself among them) and their installed size.
cost() {
  local packages size
  packages=$(apt-get install -s "$@" /tmp/receiver-selector.deb 2>/dev/null | awk "/^Inst /{print \$2}")
  size=$(for package in $packages; do
    if [ "$package" = receiver-selector ]; then dpkg-deb -f /tmp/receiver-selector.deb Installed-Size
    else apt-cache show --no-all-versions "$package" | awk "/^Installed-Size:/{print \$2; exit}"; fi
  done | awk "{kib += \$1} END {printf \"%.0f\", kib / 1024}")
  echo "$(wc -l <<<"$packages") packages, $size MiB"
}
echo "the program with Recommends: $(cost)"
echo "the program without Recommends: $(cost --no-install-recommends)"

apt-get install -y -qq --no-install-recommends /tmp/receiver-selector.deb >/tmp/install.log 2>&1 ||
  { tail -20 /tmp/install.log; fail "the program'"'"'s package did not install"; }
echo "installed: $(dpkg-query -W receiver-selector)"

set +e
message=$(receiver-selector 2>&1 >/dev/null); status=$?
set -e
[ "$message" = "Error: Not enough args" ] && [ $status = 1 ] || fail "without an argument: status $status, \"$message\""
echo "without an argument: status 1, \"$message\""

set +e
receiver-selector "$(cat /tmp/input.json)" >/dev/null 2>/tmp/no-display; status=$?
set -e
[ $status = 1 ] && grep -q "could not connect to display" /tmp/no-display ||
  fail "without a display: status $status, \"$(cat /tmp/no-display)\""
echo "without a display: status 1, Qt says why"

apt-get install -y -qq --no-install-recommends xvfb x11-utils >/dev/null 2>&1
# The chroot shares the abstract X sockets of the machine: Xvfb picks a display that no other
# server holds, and says which once it takes connections.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null)
xvfb=$!
trap "kill $xvfb" EXIT
read -r number <&3 || fail "Xvfb did not start"
export DISPLAY=":$number"
receiver-selector "$(cat /tmp/input.json)" >/tmp/out 2>/tmp/err & selector=$!
shown=
for _ in $(seq 100); do
  shown=$(xwininfo -root -tree 2>/dev/null | grep "\"Beam Lantern\"" || true)
  [ -n "$shown" ] && break
  sleep 0.1
done
[ -n "$shown" ] || fail "the panel did not appear on the X server"
echo "on an X server:$shown"
kill -TERM $selector
set +e
wait $selector; status=$?
set -e
[ $status = 143 ] && [ ! -s /tmp/err ] || fail "SIGTERM: status $status, standard error \"$(cat /tmp/err)\""
echo "SIGTERM: status 143, standard error empty"

apt-get install -y -qq --no-install-recommends /tmp/python3-receiver-selector.deb /tmp/node-receiver-selector.deb \
  >/tmp/install.log 2>&1 || { tail -20 /tmp/install.log; fail "the host modules'"'"' packages did not install"; }
echo "installed: $(dpkg-query -W python3-receiver-selector node-receiver-selector | tr "\n" " ")"
[ -n "$(find /usr/lib/python3/dist-packages/receiver_selector/__pycache__ -name "*.pyc")" ] ||
  fail "the Python module was not compiled on installing"
python3 /tmp/python-host.py
node /tmp/node-host.js
apt-get purge -y -qq python3-receiver-selector >/dev/null
[ ! -e /usr/lib/python3/dist-packages/receiver_selector ] || fail "the Python module left files behind"
echo "python3-receiver-selector purged: nothing left behind"
' </dev/null
echo "try-deb.sh: the packages install and run on a bare Debian 12"
