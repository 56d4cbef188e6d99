#!/usr/bin/env bash
# Recording a whole show headless, against the time the show takes to play
# (its images at 70.086 a second and the three-second closing still): the
# wall time, the CPU time of all the recorder's threads, and the peak
# memory. The aims are the MP4 recorder's, at its default scale.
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
  /usr/bin/time -f "%U %S %M" -o "$dir/usage" "$loader" --headless --clock 12:34:56.78 --record "$dir/$target" >/dev/null
  end=$(date +%s.%N)
  aims=
  [[ $target == *.mp4 ]] && aims=1
  awk -v t="$target" -v s="$start" -v e="$end" -v p="$playing" -v aims="$aims" '{
    wall = e - s; cpu = $1 + $2; rss = $3 / 1024
    printf "| recording a whole show to %s | %.2f s for %.2f s of show: 1/%.1f of its playing time%s; CPU %.2f s: 1/%.1f%s; peak memory %.1f MB%s |\n",
           t, wall, p, p / wall, aims ? " (aim: under 1/20)" : "", cpu, p / cpu, aims ? " (aim: under 1/4)" : "",
           rss, aims ? " (aim: 100 MB or less)" : ""
  }' "$dir/usage"
done
