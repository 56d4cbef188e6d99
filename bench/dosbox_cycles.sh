#!/usr/bin/env bash
# The slowest emulated CPU on which LOADER.COM still keeps up with the
# retrace: DOSBox's normal core with cycles=fixed N (N instructions per
# emulated millisecond), timed over a whole keyless run. When every step
# fits into its refresh period the run lasts its 1268 images at 70 a
# second; a slower CPU stretches the main act and the finale. The fastest
# run is the faster of cycles=max and cycles=fixed 50000 (far more than the
# show needs; with max, DOSBox spends a while finding its speed). Finds by
# bisection, to 100 cycles, the lowest N whose run is within 1 % of it.
# Prints the table rows of the result; each probe goes to standard error.
# Usage: dosbox_cycles.sh LOADER.COM
set -euo pipefail
com=$1
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp "$com" "$drive/LOADER.COM"
run() {
  cat > "$drive/dosbox.conf" <<CONF
[cpu]
core=normal
cycles=$1
[mixer]
nosound=true
[autoexec]
mount c "$drive"
c:
LOADER.COM
exit
CONF
  local start end
  start=$(date +%s.%N)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox -conf "$drive/dosbox.conf" -exit >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
at_max=$(run max)
at_high=$(run "fixed 50000")
fastest=$(awk -v a="$at_max" -v b="$at_high" 'BEGIN { print (a < b ? a : b) }')
echo "| DOSBox cycles=max, cycles=fixed 50000 | runs of $at_max s and $at_high s |"
low=1000 high=50000
while [ $((high - low)) -gt 100 ]; do
  mid=$(((low + high) / 2))
  t=$(run "fixed $mid")
  if awk -v t="$t" -v f="$fastest" 'BEGIN { exit !(t <= f * 1.01) }'; then high=$mid; else low=$mid; fi
  echo "dosbox_cycles: cycles=fixed $mid: $t s" >&2
done
echo "| lowest cycles=fixed keeping 70 images a second | about $high (a run within 1 % of $fastest s; aim: 6,500, ambition: 5,500) |"
