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
# The CRT look's MP4 beside a plain MP4, run by turns three times each: the
# medians of their wall times, and the look's peak memory.
for _ in 1 2 3; do
  for look in plain crt; do
    extra=()
    [[ $look == crt ]] && extra=(--record-look)
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$dir/usage" "$loader" --headless --clock 12:34:56.78 --record "$dir/$look.mp4" "${extra[@]}" >/dev/null
    end=$(date +%s.%N)
    echo "$look $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }') $(cat "$dir/usage")" >> "$dir/looks"
  done
done
sort -k1,1 -k2,2n "$dir/looks" | awk '{ n[$1]++; wall[$1, n[$1]] = $2; if ($3 > rss[$1]) rss[$1] = $3 }
  END {
    plain = wall["plain", 2]; crt = wall["crt", 2]
    printf "| recording a whole show to MP4 with --record-look, medians of 3 by turns | %.2f s; a plain MP4: %.2f s; ratio %.2f (aim: 2 or less); peak memory %.1f MB against %.1f MB (aim: 100 MB or less) |\n",
           crt, plain, crt / plain, rss["crt"] / 1024, rss["plain"] / 1024
  }'
