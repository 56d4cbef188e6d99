#!/usr/bin/env bash
# Runs a fuzz target from its committed seeds; the inputs it finds on the
# way go to a folder of their own (FOUND, or one that is removed after), so
# the seeds stay as they are. A failing input is printed.
# Usage: run_fuzz.sh TARGET SEEDS [FOUND] [libFuzzer options...]
set -uo pipefail
target=$1
seeds=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [[ $# -gt 0 && $1 != -* ]]; then
  found=$1
  shift
else
  found=$scratch/found
fi
mkdir -p "$found"
"$target" -artifact_prefix="$scratch/" "$@" "$found" "$seeds" >"$scratch/log" 2>&1
status=$?
tail -n 25 "$scratch/log"
for input in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-*; do
  [[ -e $input ]] || continue
  echo "the input that failed:"
  od -c "$input" | head -n 20
done
exit "$status"
