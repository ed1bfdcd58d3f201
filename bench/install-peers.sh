#!/usr/bin/env bash
# Installs, from Debian's own packages, the dialog programs that startup-bench measures the
# selector against: zenity, yad, kdialog and rofi. Only what is missing is installed; the
# benchmark skips any that stay missing, and the test suite never needs them.
set -euo pipefail

packages=(zenity yad kdialog rofi)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "installing: ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
