#!/usr/bin/env bash
# The window player over a whole show in a virtual X display: how long the
# show lasts against its image count times 14.268 ms, and the process's CPU
# time against its wall time, and its peak memory; beside it, the X
# server's CPU time over the same run, since the window may leave the
# scaling to the server. With BENCH_VALUES set,
# the figures are also appended to that file as name=value lines.
# Usage: window_bench.sh LOADER [EXTRA OPTIONS]
set -euo pipefail
loader=$1
shift
# shellcheck source=tests/x_server.sh
. "$(dirname "$0")/../tests/x_server.sh"
x_server=
work=$(mktemp -d)
trap '[ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true; rm -rf "$work"' EXIT
start_x_server "$work"
display=$x_display
err=$work/err
server_ticks() { awk '{ print $14 + $15 }' "/proc/$x_server/stat"; }
server_before=$(server_ticks)
start=$(date +%s.%N)
DISPLAY=$display /usr/bin/time -f "cpu %U %S %M" "$loader" --clock 12:34:56.78 --linger 0 --verbose "$@" >/dev/null 2>"$err"
end=$(date +%s.%N)
server=$(( $(server_ticks) - server_before ))
awk -v wall_start="$start" -v wall_end="$end" -v values="${BENCH_VALUES:-}" \
    -v server_ticks="$server" -v ticks_per_second="$(getconf CLK_TCK)" '
  /images in/ { for (i = 1; i <= NF; i++) { if ($i == "images") images = $(i - 1); if ($i == "s" || $i == "s;") seconds = $(i - 1) } }
  /pacing/ { sub(/^loader: /, ""); mode = $0 }
  /^cpu / { cpu = $2 + $3; rss = $4 }
  END {
    wall = wall_end - wall_start
    expected = images * 0.014268
    server = server_ticks / ticks_per_second
    printf "| window under Xvfb (%s) | %d images in %.3f s against %.3f s expected: %+.2f %%; CPU %.2f s of %.2f s wall: %.1f %% (aim: under 5 %%); peak memory %.1f MB (aim: 40 MB or less); the X server meanwhile %.1f %% |\n",
           mode, images, seconds, expected, (seconds / expected - 1) * 100, cpu, wall, cpu / wall * 100, rss / 1024, server / wall * 100
    if (values != "" && mode ~ /pacing vga/) {
      printf "window_cpu_percent=%.2f\nwindow_rss_kb=%d\n", cpu / wall * 100, rss >> values
    }
  }' "$err"
