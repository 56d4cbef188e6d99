#!/usr/bin/env bash
# Every benchmark in one run, side by side: prints the tables and writes them,
# with the date and the machine, to bench/RESULTS.md.
# Usage: run_all.sh BENCH_BUILD RELEASE_BUILD WEB_DIST
set -euo pipefail
cd "$(dirname "$0")/.."
bench_build=$1 release_build=$2 web_dist=$3
values=$(mktemp)
rows=$(mktemp)
trap 'rm -f "$values" "$rows" bench/RESULTS.md.new' EXIT
export BENCH_VALUES=$values

kernels=$("$bench_build/bench/kernel_bench" --benchmark_color=false 2>/dev/null | sed -n '/^| kernel /,$p')
{
  "$bench_build/bench/show_bench"
  "$bench_build/bench/seek_bench"
  "$bench_build/bench/pace_bench"
  # The command as a user runs it: whole processes and their peak memory.
  bench/process_bench.sh "$bench_build/loader" "$bench_build"
  bench/memory_bench.sh "$bench_build/loader"
  bench/window_bench.sh "$release_build/loader"
  bench/window_bench.sh "$release_build/loader" --pacing host
  bench/dosbox_bench.sh "$release_build/LOADER.COM"
  bench/dosbox_cycles.sh "$release_build/LOADER.COM"
  # Ours against the emulator, both playing the show in a window of their own.
  awk -F= '{ v[$1] = $2 } END {
    for (c = 0; c < 2; c++) {
      mode = c == 0 ? "auto" : "max"
      cpu = v["window_cpu_percent"] / v["dosbox_" mode "_cpu_percent"]
      rss = v["window_rss_kb"] / v["dosbox_" mode "_rss_kb"]
      printf "| our window against DOSBox cycles=%s | CPU share %.2f times its (1/%.1f); peak memory %.2f times its |\n",
             mode, cpu, 1 / cpu, rss
    }
  }' "$values"
  bench/terminal_bench.sh "$release_build/loader"
  bench/record_bench.sh "$release_build/loader"
  node bench/web_bench.mjs "$web_dist"
} | tee "$rows"

cores=$(nproc)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
{
  echo "# Benchmark results"
  echo
  echo "Measured by \`make bench\` on $(date -u +%Y-%m-%d), on $cores cores ($cpu)."
  echo
  echo "$kernels"
  echo
  echo "| measure | result |"
  echo "|---|---|"
  cat "$rows"
} > bench/RESULTS.md.new
mv bench/RESULTS.md.new bench/RESULTS.md
echo
echo "Written to bench/RESULTS.md."
