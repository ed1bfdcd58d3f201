#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the program's Debian package and installs it on a bare minimal Debian 12 in a chroot, as a
# user's apt-get would, then runs the installed program: without an argument, without a display,
# and on a private X server, where its panel must appear and SIGTERM must end it. Fails if any of
# that goes otherwise. Needs root (debootstrap, chroot, mounts) and a network mirror; the bare
# system is bootstrapped once and kept in /tmp/fresh-debian-base.tar.
#   sudo bash scripts/try-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "try-deb.sh: run as root" >&2; exit 2; }

bash scripts/build.sh program
bash scripts/install-packages.sh debootstrap dpkg-dev file
debs=$(mktemp -d /tmp/receiver-selector-debs.XXXXXX)
(cd build/program && cpack -G DEB -B "$debs" >/dev/null)

base=/tmp/fresh-debian-base.tar
root=$(mktemp -d /tmp/receiver-selector-chroot.XXXXXX)
cleanup() {
  for m in dev/pts dev/shm sys proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  rm -rf --one-file-system "$root" "$debs"
}
trap cleanup EXIT
if [ ! -f "$base" ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)
  echo "bootstrapping a minimal Debian 12 (once; kept in $base) ..."
  debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
  tar -C "$root" -cf "$base" .
else
  tar -C "$root" -xf "$base"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$debs"/receiver-selector_*.deb "$root/tmp/receiver-selector.deb"
cp examples/input.json "$root/tmp/input.json"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mkdir -p "$root/dev/shm" "$root/dev/pts" && mount -t tmpfs tmpfs "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"

chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 bash -c '
set -euo pipefail
fail() { echo "try-deb.sh: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq /tmp/receiver-selector.deb >/tmp/install.log 2>&1 || { tail -20 /tmp/install.log; fail "the package did not install"; }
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

apt-get install -y -qq xvfb x11-utils >/dev/null 2>&1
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
  shown=$(xwininfo -root -tree 2>/dev/null | grep "\"Media Router\"" || true)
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
' </dev/null
echo "try-deb.sh: the package installs and runs on a bare Debian 12"
