#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with Debian's clang 19 (installed when missing; Debian 12's clang 14
# cannot compile this tree) and runs each one named for the given number of seconds, 60 by default,
# under AddressSanitizer and UndefinedBehaviorSanitizer:
#   fuzz.sh [SECONDS] [input-document] [update-lines]      (both, one after the other, when none is named)
# input-document: the repair and the reading of the first argument, from fuzz/corpus.
# update-lines: a live panel's standard input read in random pieces against each line read whole,
#   from fuzz/corpus-update-lines.
# Both take the dictionary in fuzz/document.dict. New inputs go to build/fuzz/corpus/TARGET; an
# input that breaks a property, or crashes, is saved in build/fuzz/findings/TARGET/ and ends the
# run with a failure status.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(input-document update-lines)

# The seeds and the longest input of a target.
settings() {
  case $1 in
    # A command-line argument holds at most 131,071 bytes and its terminating NUL.
    input-document) seeds=fuzz/corpus max_len=131071 ;;
    # The steering bytes reach past the 1 MiB bound with a run of one byte; the input itself stays
    # small enough for many runs a second.
    update-lines) seeds=fuzz/corpus-update-lines max_len=65536 ;;
    *) echo "usage: $0 [SECONDS] [input-document] [update-lines]" >&2; exit 2 ;;
  esac
}
for target in "${targets[@]}"; do settings "$target"; done

bash scripts/build.sh fuzz "${targets[@]/#/fuzz-}"

for target in "${targets[@]}"; do
  settings "$target"
  mkdir -p "build/fuzz/corpus/$target" "build/fuzz/findings/$target"
  echo "fuzz-$target for $seconds s" >&2
  "build/fuzz/fuzz/fuzz-$target" "build/fuzz/corpus/$target" "$seeds" \
    -dict=fuzz/document.dict -max_len="$max_len" -max_total_time="$seconds" \
    -artifact_prefix="build/fuzz/findings/$target/" -print_final_stats=1
done
