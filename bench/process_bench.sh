#!/usr/bin/env bash
# The headless command as a whole process, as a user runs it (loading,
# start-up and the show), beside a C program that only fills and copies
# 64000 bytes once an image; then a traced run beside a plain one. Each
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
awk -v runs="$runs" -v images="$images" -v show="$show" -v fill="$fill" -v traced="$traced" -v plain="$plain" 'BEGIN {
  printf "| whole headless process, medians of %d runs by turns | %.1f ms; a C program that only fills and copies 64000 bytes %d times: %.1f ms; ratio %.2f (aim: 3 or less; ambition: 2) |\n",
         runs, show, images, fill, show / fill
  printf "| a traced headless process, medians of %d runs by turns | %.1f ms with --trace, %.1f ms without: ratio %.2f (aim: 1.3 or less) |\n",
         runs, traced, plain, traced / plain
}'
