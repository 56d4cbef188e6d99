#!/usr/bin/env bash
# REPLAY.COM (dos/replay.h) in DOSBox against the host: the DOS build's
# trace of a run with the given clock and keys must equal, line for line,
# `loader --headless --trace` with the same clock and keys. A difference is
# reported at the first image (or closing record) where they part.
# Usage: dosbox_replay_test.sh REPLAY.COM LOADER CLOCK [KEYS]
#   KEYS as --keys takes them, in the N:0xSSCC form: 120:0x1c0d,400:0x3920
set -euo pipefail
replay=$1 loader=$2 clock=$3 keys=${4:-}
source "$(dirname "$0")/dosbox_drive.sh"
cp "$replay" "$drive/REPLAY.COM"
dosbox_batch max "REPLAY.COM $clock $keys > OUTPUT.TXT"
host_args=(--headless --clock "$clock" --trace "$drive/host.trace")
[ -z "$keys" ] || host_args+=(--keys "$keys")
"$loader" "${host_args[@]}" >/dev/null
if [ ! -s "$drive/TRACE.TXT" ]; then
  echo "FAIL: REPLAY.COM wrote no trace; it printed:"
  cat "$drive/OUTPUT.TXT" 2>/dev/null || true
  exit 1
fi
# The first line where the two differ, and the image it belongs to.
awk -v host="$drive/host.trace" '
  function where() {
    if ($1 ~ /^[0-9]+$/) return "image " $1
    if ($1 == "seed") return "the seeding after image " images
    return "the closing records"
  }
  {
    if ((getline line < host) <= 0) line = "(the end of the host trace)"
    if ($0 != line) {
      printf "FAIL: the traces part at %s (line %d)\n  host: %s\n  DOS:  %s\n", where(), NR, line, $0
      failed = 1
      exit 1
    }
    if ($1 ~ /^[0-9]+$/) images = $1
  }
  END {
    if (failed) exit 1
    if ((getline line < host) > 0) {
      printf "FAIL: the DOS trace ends at line %d; the host goes on: %s\n", NR, line
      exit 1
    }
    printf "ok: the traces are equal, %d lines, %d images\n", NR, images
  }' "$drive/TRACE.TXT"
