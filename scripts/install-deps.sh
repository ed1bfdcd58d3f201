#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's own packages, what the named purposes need and this machine lacks;
# returns at once when everything is already present.
#   install-deps.sh PURPOSE...   where PURPOSE is one of:
#     runtime  what the installed program needs beyond the libraries the build pulls in: a font,
#              and Qt's Wayland platform plugin for a native Wayland session
#     build    compiling the program and the host libraries
#     test     the test suite: GoogleTest, private X servers and the XTEST and DAMAGE of the tests'
#              X client, window managers, Wayland compositors and a screenshot tool for wlroots'
#              (grim), the screen-reader bus, the session bus a desktop starts on demand
#              (dbus-launch), JSON Schema, the manual page's checkers, dpkg-shlibdeps and lintian
#              for the Debian packages, Node.js, TypeScript and mypy for the Python and Node.js host
#              modules, Debian's clang (14) and its sanitizer runtimes, which build a C++ host
#              against the installed package (sanitized in the sanitizer builds), the GTK platform
#              theme that Qt would load on GNOME, GNOME's interface settings schema, where GTK
#              reads the font on Wayland, and Chromium and Firefox ESR, in which the native
#              messaging host is tested
#     bench    the benchmarks (startup-bench drives its own X server and watches its frames), and
#              the GTK platform theme that Qt loads on GNOME, so that the launch there is measured
#              as GNOME's users have it
#     fuzz     the libFuzzer target: Debian's clang 19 with its runtimes (Debian 12's clang 14
#              cannot compile the tree's C++23)
set -euo pipefail

declare -A packages=(
  [runtime]="fonts-dejavu-core qt6-wayland"
  [build]="g++ cmake ninja-build pkg-config libboost-json1.81-dev qt6-base-dev qt6-base-private-dev
           libfontconfig-dev libxcb1-dev libx11-dev libxcb-xinput-dev"
  [test]="libgtest-dev libgmock-dev libx11-dev libxtst-dev libxdamage-dev xvfb xdotool x11-utils x11-xserver-utils
          i3-wm sway grim libwayland-dev libwayland-bin libxkbcommon-dev
          openbox metacity weston python3-pyatspi at-spi2-core dbus-daemon dbus-x11
          python3-jsonschema groff-base man-db dpkg-dev file nodejs node-typescript mypy
          python3-venv python3-setuptools python3-wheel
          clang libclang-rt-14-dev qt6-gtk-platformtheme gsettings-desktop-schemas
          lintian chromium firefox-esr"
  [bench]="libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev xvfb qt6-gtk-platformtheme"
  [fuzz]="clang-19 libclang-rt-19-dev"
)

[ $# -gt 0 ] || { echo "usage: $0 runtime|build|test|bench|fuzz..." >&2; exit 2; }
wanted=()
for purpose in "$@"; do
  [ -n "${packages[$purpose]:-}" ] || { echo "$0: no such purpose: $purpose" >&2; exit 2; }
  read -r -a list <<<"$(echo ${packages[$purpose]})"
  wanted+=("${list[@]}")
done
exec bash "$(dirname "$0")/install-packages.sh" "${wanted[@]}"
