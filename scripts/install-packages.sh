#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs those of the Debian packages named as arguments that this machine lacks, with apt-get
# (through sudo when not run as root). Returns at once when all are present. While another package
# manager is at work (an unattended upgrade, say) it waits its turn, for half an hour at the most.
set -euo pipefail

# Installed is what dpkg calls so: wanted, installed and configured, with no error flag. A package
# another apt-get has only unpacked or half-configured, or is configuring right now, is missing.
missing=()
declare -A named=()
for p in "$@"; do
  # A package two purposes share is named twice.
  [ -z "${named[$p]:-}" ] || continue
  named[$p]=1
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null)" = "ii " ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
lock_wait=1800
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# apt-get waits for dpkg's lock when told to, but apt 2.6 does not wait for the package lists' lock
# or the downloads' lock: while one of those stops it, it is run again. The messages are read in C.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) told=
  until "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=$lock_wait "$@" </dev/null 2>"$errors"; do
    if grep -q '^E: dpkg was interrupted' "$errors"; then
      # A run of dpkg that was stopped partway left its journal, and apt-get refuses to go on
      # until dpkg has finished what that run began.
      echo "finishing what an interrupted dpkg left half done" >&2
      "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive dpkg --configure -a </dev/null
    elif grep -q '^E: Could not get lock' "$errors" && [ $SECONDS -lt $deadline ]; then
      [ -n "$told" ] || sed -n 's/^E: Could not get lock/waiting: another package manager holds the lock/p' \
        "$errors" >&2
      told=yes
      sleep 2
    else
      cat "$errors" >&2
      return 1
    fi
  done
  cat "$errors" >&2
}

echo "installing: ${missing[*]}" >&2
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
