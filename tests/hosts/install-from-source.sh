#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a host module from its source folder as its ecosystem does, without CMake and without a
# package index: the Python one with pip into a private venv, the Node.js one with npm into a
# private project folder. It checks what the installation holds and how the module finds a program,
# then runs the module's example host from the checkout on the installed module, through the
# example hosts' end-to-end test (a person chooses on a private X server).
#   install-from-source.sh python|node SOURCE_DIR WORK_DIR PROGRAM EXAMPLE_HOST_TEST
# PROGRAM is a built selector, for the module to find by RECEIVER_SELECTOR_PROGRAM and on PATH.
# Without npm (Debian's nodejs comes without it) the Node.js half is skipped, with status 77.
set -euo pipefail
language=$1 source=$2 work=$3 program=$4 exampleHostTest=$5

fail() { echo "$*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/empty-path" "$work/on-path"
ln -s "$program" "$work/on-path/receiver-selector"
# The module's folder as a fresh checkout has it: pip builds in the folder it is given.
copy() {
  cp -r "$source/src/$1" "$work/source"
  rm -rf "$work/source/build" "$work/source/"*.egg-info "$work/source/node_modules"
}

case $language in
python)
  copy host-python
  # The venv sees Debian's setuptools and wheel, which build the module without an index.
  /usr/bin/python3 -m venv --system-site-packages "$work/venv"
  "$work/venv/bin/pip" install --quiet --no-index --no-build-isolation --no-cache-dir "$work/source" >"$work/pip.log" 2>&1 ||
    fail "pip install failed:"$'\n'"$(cat "$work/pip.log")"
  check=$(cat <<'EOF'
import importlib.metadata, os, sys
import receiver_selector
folder = os.path.dirname(receiver_selector.__file__)
assert folder.startswith(sys.prefix), f"imported from {folder}"
assert os.path.isfile(os.path.join(folder, "py.typed")), "no py.typed"
metadata = importlib.metadata.metadata("receiver-selector")
assert metadata["Requires-Python"] == ">=3.11", metadata["Requires-Python"]
assert metadata["Description-Content-Type"] == "text/markdown", metadata["Description-Content-Type"]
assert (metadata["Description"] or metadata.get_payload()).startswith("# "), "the description is not the README"
print(receiver_selector.PROGRAM)
if receiver_selector.PROGRAM is None:
    try:
        receiver_selector.SelectorProcess.start(None)  # type: ignore[arg-type]
    except FileNotFoundError as error:
        print(error.strerror)
EOF
  )
  run() { env -u PYTHONPATH -u RECEIVER_SELECTOR_PROGRAM "$@" "$work/venv/bin/python" -c "$check"; }
  ;;
node)
  command -v npm >/dev/null || { echo "npm is not installed: the Node.js module's npm install is not tried"; exit 77; }
  copy host-node
  mkdir -p "$work/project"
  # As a registry's package is installed: the files package.json names, copied, not linked.
  (cd "$work/project" && npm_config_cache="$work/npm-cache" npm install --offline --no-audit --no-fund --install-links "$work/source" \
    >"$work/npm.log" 2>&1) || fail "npm install failed:"$'\n'"$(cat "$work/npm.log")"
  installed=$(cd "$work/project/node_modules/receiver-selector" && find . -type f | sort | tr '\n' ' ')
  [ "$installed" = "./README.md ./exchange.js ./index.d.ts ./index.js ./installation.js ./package.json ./process.js ./program.js ./records.js " ] ||
    fail "npm installed: $installed"
  # Its types as a TypeScript host resolves them, through the package's exports.
  cat >"$work/project/host.ts" <<'EOF'
import { PROGRAM, SelectorProcess } from 'receiver-selector';
const program: string | null = PROGRAM;
export const started = (program === null ? null : SelectorProcess.start({
  receivers: [], defaultMediaType: 1, i18n_extensionName: '', i18n_castButtonTitle: '', i18n_mediaTypeApp: '',
  i18n_mediaTypeTab: '', i18n_mediaTypeScreen: '', i18n_mediaSelectCastLabel: '', i18n_mediaSelectToLabel: '',
}, { program }));
EOF
  /usr/bin/tsc --strict --noEmit --module node16 --moduleResolution node16 "$work/project/host.ts" ||
    fail "tsc does not find the installed module's types"
  check=$(cat <<'EOF'
const module = require('receiver-selector');
let internal = 'reachable';
try {
  require('receiver-selector/records.js');
} catch (error) {
  internal = error.code;
}
if (internal !== 'ERR_PACKAGE_PATH_NOT_EXPORTED') throw new Error(`the module's own files are ${internal}`);
console.log(module.PROGRAM);
if (module.PROGRAM === null) {
  try {
    module.SelectorProcess.start(require('./document.json'));
  } catch (error) {
    if (error.code !== 'ENOENT') throw error;
    console.log(error.message);
  }
}
EOF
  )
  echo '{"receivers":[],"defaultMediaType":1,"i18n_extensionName":"","i18n_castButtonTitle":"","i18n_mediaTypeApp":"","i18n_mediaTypeTab":"","i18n_mediaTypeScreen":"","i18n_mediaSelectCastLabel":"","i18n_mediaSelectToLabel":""}' \
    >"$work/project/document.json"
  run() { (cd "$work/project" && env -u NODE_PATH -u RECEIVER_SELECTOR_PROGRAM "$@" /usr/bin/node -e "$check"); }
  ;;
*) fail "usage: $0 python|node SOURCE_DIR WORK_DIR PROGRAM EXAMPLE_HOST_TEST" ;;
esac

# Installed without a program, the module finds one by the environment, else on PATH, else says
# how to name one.
named=$(run PATH="$work/empty-path" RECEIVER_SELECTOR_PROGRAM="$program")
[ "$named" = "$program" ] || fail "with RECEIVER_SELECTOR_PROGRAM set, the default program is $named"
found=$(run PATH="$work/on-path")
[ "$found" = "$work/on-path/receiver-selector" ] || fail "with the program on PATH, the default program is $found"
none=$(run PATH="$work/empty-path")
grep -q '^None$\|^null$' <<<"$none" && grep -q 'RECEIVER_SELECTOR_PROGRAM' <<<"$none" ||
  fail "without a program, the module says: $none"

if [ "$language" = python ]; then
  printf '#!/bin/sh\nexec %q %q "$@"\n' "$work/venv/bin/python" "$source/examples/host-python/example_host.py" \
    >"$work/example-host"
else
  printf '#!/bin/sh\nNODE_PATH=%q exec /usr/bin/node %q "$@"\n' "$work/project/node_modules" \
    "$source/examples/host-node/example-host.js" >"$work/example-host"
fi
chmod +x "$work/example-host"
echo "$language: installed from its source folder; the default program is named, found on PATH, or asked for"
# Started without a program, the example host runs the module's default, named by the environment.
env -u PYTHONPATH -u NODE_PATH EXAMPLE_HOST="$work/example-host" RECEIVER_SELECTOR= RECEIVER_SELECTOR_PROGRAM="$program" \
  "$exampleHostTest"
