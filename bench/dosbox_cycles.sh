#!/usr/bin/env bash
# The slowest emulated CPU on which LOADER.COM still keeps up with the
# retrace: DOSBox with cycles=fixed N, timed over a whole keyless run. When
# every step fits into its refresh period the run lasts its 1268 images at
# 70 a second; a slower CPU stretches the main act and the finale. Finds
# by bisection the lowest N whose run is within 2 % of the fastest.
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
fastest=$(run max)
echo "| DOSBox cycles=max | run of $fastest s |"
low=500 high=100000
while [ $((high - low)) -gt $((low / 20 + 100)) ]; do
  mid=$(((low + high) / 2))
  t=$(run "fixed $mid")
  if awk -v t="$t" -v f="$fastest" 'BEGIN { exit !(t <= f * 1.02) }'; then high=$mid; else low=$mid; fi
  echo "|   cycles=fixed $mid | $t s |"
done
echo "| lowest cycles=fixed keeping one step per refresh | about $high |"
