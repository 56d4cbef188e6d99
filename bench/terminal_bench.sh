#!/usr/bin/env bash
# The terminal player over a whole show in a 160 x 50 tmux terminal: the
# bytes it sends the terminal a second, and the images it left out.
# Usage: terminal_bench.sh LOADER
set -euo pipefail
loader=$1
socket="loader-bench-$$"
dir=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
# The run waits until the pane's output is piped, so that it is measured
# from its first byte.
tmux -L "$socket" new-session -d -s bench -x 160 -y 50 \
  "while [ ! -e $dir/piped ]; do sleep 0.05; done; env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color COLORTERM=truecolor \
   $loader --terminal --clock 12:34:56.78 --trace $dir/trace 2>$dir/err; echo \$? > $dir/exit; sleep 60"
tmux -L "$socket" pipe-pane -o -t bench "cat > $dir/bytes"
touch "$dir/piped"
for _ in $(seq 600); do [ -e "$dir/exit" ] && break; sleep 0.1; done
[ "$(cat "$dir/exit" 2>/dev/null)" = 0 ] || { echo "terminal_bench: the run did not end well" >&2; exit 1; }
images=$(grep -c '^[0-9]' "$dir/trace")
dropped=$(sed -n 's/.*too slow for \([0-9]*\) of.*/\1/p' "$dir/err")
awk -v bytes="$(stat -c %s "$dir/bytes")" -v images="$images" -v dropped="${dropped:-0}" 'BEGIN {
  seconds = images * 0.014268185
  printf "| terminal player in a 160 x 50 tmux terminal | %.2f MB/s sent over %d images (%.2f s); %d images left out |\n",
         bytes / seconds / 1e6, images, seconds, dropped
}'
