#!/usr/bin/env bash
# The headless command as a whole process, as a user runs it (loading,
# start-up and the show), beside a C program that only fills and copies
# 64000 bytes once an image; then a traced run beside a plain one, and a
# replay file of 10,000 keys beside the same keys given with --keys. Each
# pair is run by turns, RUNS times, and the medians are compared.
# Usage: process_bench.sh LOADER BENCH_BUILD [RUNS]
set -euo pipefail
loader=$1 bench_build=$2 runs=${3:-21}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
clock=12:34:56.78
paired=$bench_build/bench/paired_runs
"$loader" --headless --clock $clock --trace "$dir/trace" >/dev/null
images=$(grep -c '^[0-9]' "$dir/trace")
read -r show fill < <("$paired" "$runs" "$loader" --headless --clock $clock -- \
  "$bench_build/bench/fill_copy" "$images")
read -r traced plain < <("$paired" "$runs" "$loader" --headless --clock $clock --trace "$dir/run.trace" -- \
  "$loader" --headless --clock $clock)
# Ten thousand keys, one an image from 2000 on (after the show's end, so
# that both runs play the same images): the replay's reader beside the
# option's. The names keep --keys's one argument under the kernel's limit.
keys=$(seq 2000 11999 | sed 's/$/:a/' | paste -sd,)
{
  printf 'loader replay 1\nclock %s\nmemory 544\n' "$clock"
  seq 2000 11999 | sed 's/^/key /; s/$/ a/'
} > "$dir/keys.replay"
read -r replayed given < <("$paired" "$runs" "$loader" --headless --replay "$dir/keys.replay" -- \
  "$loader" --headless --clock $clock --keys "$keys")
awk -v runs="$runs" -v images="$images" -v show="$show" -v fill="$fill" -v traced="$traced" -v plain="$plain" \
  -v replayed="$replayed" -v given="$given" 'BEGIN {
  printf "| whole headless process, medians of %d runs by turns | %.1f ms; a C program that only fills and copies 64000 bytes %d times: %.1f ms; ratio %.2f (aim: 2 or less; ambition: 1.5) |\n",
         runs, show, images, fill, show / fill
  printf "| a traced headless process, medians of %d runs by turns | %.1f ms with --trace, %.1f ms without: ratio %.2f (aim: 1.2 or less; ambition: 1.1) |\n",
         runs, traced, plain, traced / plain
  printf "| a replay file of 10,000 keys, medians of %d runs by turns | %.1f ms; the same keys with --keys: %.1f ms; ratio %.2f (aim: 1.1 or less) |\n",
         runs, replayed, given, replayed / given
}'
