#!/usr/bin/env bash
# Installs, from Debian's own packages, whatever the build, the program and the test suite need
# and this machine lacks. Returns at once when everything is already present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libboost-json1.81-dev
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool openbox libx11-dev libxtst-dev libxcb1-dev x11-utils x11-xserver-utils
  metacity
  qt6-wayland weston
  python3-pyatspi at-spi2-core dbus-daemon
  python3-jsonschema groff-base man-db
)
exec bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
