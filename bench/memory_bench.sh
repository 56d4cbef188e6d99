#!/usr/bin/env bash
# The peak memory (resident set) of each way to run headless that needs no
# front end's module, as a whole process; the MP4 recording's and the
# window's are measured with their times (record_bench.sh, window_bench.sh).
# Usage: memory_bench.sh LOADER
set -euo pipefail
loader=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
peak() {  # peak NAME OPTIONS...
  local name=$1
  shift
  /usr/bin/time -f "%M" -o "$dir/rss" "$loader" --headless --clock 12:34:56.78 "$@" >/dev/null
  awk -v name="$name" '{ printf "| peak memory, %s | %.1f MB (aim: 6 MB or less) |\n", name, $1 / 1024 }' "$dir/rss"
}
peak "headless"
peak "with --trace" --trace "$dir/trace"
peak "with --shot" --shot "101:$dir/shot.png"
peak "recording a GIF" --record "$dir/show.gif"
