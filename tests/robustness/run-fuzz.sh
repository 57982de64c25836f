#!/usr/bin/env bash
# Runs one libFuzzer target of the fuzz tree from our seed corpus.
#   run-fuzz.sh <velk_fuzz> <target> <work folder> [libFuzzer options...]
# New inputs go to <work folder>/<target>; the committed seeds are only read. Every product's
# saved-state target (saved_state_<product>) starts from the chunks of all four products.
set -euo pipefail
fuzzer="$(realpath "$1")" target="$2" work="$(mkdir -p "$3" && realpath "$3")"
shift 3
case "$target" in
    saved_state_* | vst3_state) corpus=saved_state ;;
    *) corpus="$target" ;;
esac
seeds="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/corpus/$corpus"
mkdir -p "$work/$target"
cd "$work"
export VELK_FUZZ_TARGET="$target"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
exec "$fuzzer" -max_len=8192 -print_final_stats=1 "$@" "$work/$target" "$seeds"
