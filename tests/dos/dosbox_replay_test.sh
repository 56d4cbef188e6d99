#!/usr/bin/env bash
# REPLAY.COM (dos/replay.h) in DOSBox against the host: the DOS build's
# trace of each run of a group in the table of cases must equal, line for
# line, `loader --headless --trace` of the same run, played from a replay
# file with the same clock and keys (breaks too). The group's runs are made
# one after another in one DOSBox start. A difference is reported at the
# first image (or closing record) where they part.
# Usage: dosbox_replay_test.sh REPLAY.COM LOADER CASES GROUP
#   CASES: the table (replay_cases.txt), a case a line: group, name, clock
#   and keys as --keys takes them (N:0xSSCC or N:break, - for none).
set -euo pipefail
replay=$1 loader=$2 cases=$3 group=$4
# shellcheck source=tests/dos/dosbox_drive.sh
source "$(dirname "$0")/dosbox_drive.sh"
cp "$replay" "$drive/REPLAY.COM"

names=() clocks=() scripts=()
while read -r case_group name clock keys; do
  [ "$case_group" = "$group" ] || continue
  [ "$keys" != - ] || keys=
  names+=("$name") clocks+=("$clock") scripts+=("$keys")
done < <(grep -v -E '^[[:space:]]*(#|$)' "$cases")
if [ ${#names[@]} -eq 0 ]; then
  echo "FAIL: no case of group '$group' in $cases"
  exit 2
fi

# The batch: each run's trace kept under a name of its own (TNN.TXT), what
# it printed beside it (ONN.TXT).
lines=()
for i in "${!names[@]}"; do
  n=$(printf '%02d' "$i")
  tail=" ${clocks[$i]} ${scripts[$i]}"
  # DOS gives a program 126 characters of its command line.
  if [ ${#tail} -gt 126 ]; then
    echo "FAIL: ${names[$i]}: its command line is longer than DOS passes on"
    exit 2
  fi
  lines+=("REPLAY.COM$tail > O$n.TXT" "if exist TRACE.TXT ren TRACE.TXT T$n.TXT")
done
dosbox_seconds=$((60 + 40 * ${#names[@]})) dosbox_batch max "${lines[@]}"

# The host's run of a case, from a replay file: the key script's items as
# its key records.
host_trace() {  # host_trace CLOCK KEYS TRACE
  local file=$3.replay item
  printf 'loader replay 1\nclock %s\nmemory 544\n' "$1" > "$file"
  if [ -n "$2" ]; then
    for item in ${2//,/ }; do echo "key ${item%%:*} ${item#*:}" >> "$file"; done
  fi
  "$loader" --headless --replay "$file" --trace "$3" > /dev/null || true
}

# The first line where the two differ, and the image it belongs to.
compare() {  # compare NAME DOS HOST
  awk -v name="$1" -v host="$3" '
    function where() {
      if ($1 ~ /^[0-9]+$/) return "image " $1
      if ($1 == "seed") return "the seeding after image " images
      return "the closing records"
    }
    {
      if ((getline line < host) <= 0) line = "(the end of the host trace)"
      if ($0 != line) {
        printf "FAIL: %s: the traces part at %s (line %d)\n  host: %s\n  DOS:  %s\n", name, where(), NR, line, $0
        failed = 1
        exit 1
      }
      if ($1 ~ /^[0-9]+$/) images = $1
    }
    END {
      if (failed) exit 1
      if ((getline line < host) > 0) {
        printf "FAIL: %s: the DOS trace ends at line %d; the host goes on: %s\n", name, NR, line
        exit 1
      }
      printf "ok: %s: the traces are equal, %d lines, %d images\n", name, NR, images
    }' "$2"
}

failed=0
for i in "${!names[@]}"; do
  n=$(printf '%02d' "$i")
  name=${names[$i]}
  if [ ! -s "$drive/T$n.TXT" ]; then
    echo "FAIL: $name: REPLAY.COM wrote no trace; it printed:"
    cat "$drive/O$n.TXT" 2>/dev/null || echo "(nothing: DOSBox did not come so far)"
    failed=1
    continue
  fi
  host_trace "${clocks[$i]}" "${scripts[$i]}" "$drive/host$n.trace"
  compare "$name" "$drive/T$n.TXT" "$drive/host$n.trace" || failed=1
done
exit "$failed"
