#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer target over the first argument with Debian's clang 19 (installed when
# missing; Debian 12's clang 14 cannot compile this tree) and runs it for the given number of
# seconds, 60 by default: the repair and the reading of the input document, with AddressSanitizer
# and UndefinedBehaviorSanitizer, from the seed corpus in fuzz/corpus and the dictionary in
# fuzz/document.dict. New inputs go to build/fuzz/corpus; an input that breaks a property, or
# crashes, is saved in build/fuzz/findings/ and ends the run with a failure status.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

bash scripts/build.sh fuzz fuzz-input-document

mkdir -p build/fuzz/corpus build/fuzz/findings
# A command-line argument holds at most 131,071 bytes and its terminating NUL.
exec build/fuzz/fuzz/fuzz-input-document build/fuzz/corpus fuzz/corpus \
  -dict=fuzz/document.dict -max_len=131071 -max_total_time="$seconds" \
  -artifact_prefix=build/fuzz/findings/ -print_final_stats=1
