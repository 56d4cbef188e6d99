#!/usr/bin/env bash
# Recording a whole show headless, against the time the show takes to play
# (its images at 70.086 a second and the three-second closing still).
# Usage: record_bench.sh LOADER
set -euo pipefail
loader=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
images=$("$loader" --headless --clock 12:34:56.78 --trace "$dir/trace" >/dev/null && grep -c '^[0-9]' "$dir/trace")
playing=$(awk -v n="$images" 'BEGIN { printf "%.3f", n * 0.014268185 + 3 }')
for target in show.mp4 show.gif "frames/%05d.png"; do
  mkdir -p "$dir/frames"
  start=$(date +%s.%N)
  "$loader" --headless --clock 12:34:56.78 --record "$dir/$target" >/dev/null
  end=$(date +%s.%N)
  awk -v t="$target" -v s="$start" -v e="$end" -v p="$playing" \
    'BEGIN { printf "| recording a whole show to %s | %.2f s for %.2f s of show: 1/%.1f of its playing time |\n", t, e - s, p, p / (e - s) }'
done
