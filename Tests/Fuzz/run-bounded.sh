#!/bin/sh
# One fuzz target in CTest: every input of its committed corpus once and in full (inputs that once
# failed are kept there, whatever their size), then RUNS new inputs grown from the corpus and the
# seeds. New inputs go to SCRATCH, emptied first, so the source tree stays as it is.
#   run-bounded.sh FUZZER SCRATCH RUNS MAX_LEN CORPUS [seed folders...]
set -eu
fuzzer=$1 scratch=$2 runs=$3 max_len=$4 corpus=$5
shift 5
rm -rf "$scratch"
mkdir -p "$scratch"
if [ -n "$(ls -A "$corpus" 2>/dev/null)" ]; then
  "$fuzzer" -artifact_prefix="$scratch/" "$corpus"/* 2>"$scratch/committed.log" || {
    cat "$scratch/committed.log" >&2
    exit 1
  }
fi
exec "$fuzzer" -runs="$runs" -seed=1 -max_len="$max_len" -artifact_prefix="$scratch/" "$scratch" "$corpus" "$@"
