#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's own packages, the dialog programs that startup-bench measures the
# selector against: zenity, yad, kdialog, rofi, and dmenu (of suckless-tools). Only what is missing is installed; the
# benchmark skips any that stay missing, and the test suite never needs them.
set -euo pipefail
exec bash "$(dirname "$0")/../scripts/install-packages.sh" zenity yad kdialog rofi suckless-tools
