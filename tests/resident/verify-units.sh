#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The resident panel's systemd user units as systemd reads them: systemd-analyze verify must accept
# them without a word (it reports an unknown key on standard error, yet exits 0).
#   verify-units.sh UNITS_SOURCE_DIR SERVER
set -euo pipefail
source=$1 server=$2
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/units" "$work/runtime"
sed "s|@SELECTOR_SERVER_PATH@|$server|" "$source/receiver-selector.service.in" >"$work/units/receiver-selector.service"
cp "$source/receiver-selector.socket" "$work/units/"
said=$(cd "$work/units" && XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user --man=no verify \
  ./receiver-selector.socket ./receiver-selector.service 2>&1)
if [ -n "$said" ]; then echo "$said" >&2; exit 1; fi
grep -qx 'ListenStream=%t/receiver-selector.socket' "$source/receiver-selector.socket"
grep -qx 'SocketMode=0700' "$source/receiver-selector.socket"
