#!/usr/bin/env bash
# LOADER.COM over a whole show in DOSBox, in a window of a virtual X display
# as a user would watch it, with cycles=auto and cycles=max: the run's length,
# the emulator's CPU time against its wall time, and its peak memory; then
# the run that make dos plays (tools/run-in-dosbox.sh, its own
# configuration), DOSBox's start and end included. With BENCH_VALUES set,
# the figures are also appended there as name=value lines.
# Usage: dosbox_bench.sh LOADER.COM
set -euo pipefail
com=$1
drive=$(mktemp -d)
# shellcheck source=tests/x_server.sh
. "$(dirname "$0")/../tests/x_server.sh"
x_server=
trap '[ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true; rm -rf "$drive"' EXIT
start_x_server "$drive"
display=$x_display
cp "$com" "$drive/LOADER.COM"
for cycles in auto max; do
  cat > "$drive/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
core=auto
cycles=$cycles
[mixer]
nosound=true
[autoexec]
mount c "$drive"
c:
LOADER.COM
exit
CONF
  # A DOSBox that could not open its window ends at once, and still with 0:
  # a run shorter than the show's 18 s is tried again, not reported.
  for attempt in 1 2 3; do
    DISPLAY=$display SDL_AUDIODRIVER=dummy /usr/bin/time -o "$drive/time" -f "%U %S %e %M" \
      timeout 300 dosbox -conf "$drive/dosbox.conf" -exit >/dev/null 2>&1
    read -r user system wall rss < "$drive/time"
    awk -v w="$wall" 'BEGIN { exit !(w >= 15) }' && break
    echo "dosbox_bench: DOSBox (cycles=$cycles) ended after $wall s, before the show could have played" >&2
    [ "$attempt" -lt 3 ] || exit 1
    sleep 1
  done
  awk -v c="$cycles" -v u="$user" -v s="$system" -v w="$wall" -v m="$rss" -v values="${BENCH_VALUES:-}" 'BEGIN {
    printf "| DOSBox under Xvfb, cycles=%s | a run of %.2f s; CPU %.2f s of %.2f s wall: %.1f %%; peak memory %.1f MB |\n",
           c, w, u + s, w, (u + s) / w * 100, m / 1024
    if (values != "") printf "dosbox_%s_cpu_percent=%.2f\ndosbox_%s_rss_kb=%d\n", c, (u + s) / w * 100, c, m >> values
  }'
done
start=$(date +%s.%N)
DISPLAY=$display "$(dirname "$0")/../tools/run-in-dosbox.sh" --exit "$com"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN {
  printf "| make dos under Xvfb (its own configuration) | a run of %.2f s, DOSBox started and closed; the show is 18.09 s of images |\n", e - s
}'
