#!/usr/bin/env bash
# tools/run-in-dosbox.sh as make dos runs it: without a display, or with
# one that DOSBox cannot open, one line and a non-zero exit; with one, the
# show in a window at 4:3 (640 x 480); and in every case nothing written to
# the home folder.
# Usage: run_in_dosbox_test.sh LOADER.COM
set -uo pipefail
com=$1
runner=$(cd "$(dirname "$0")/../.." && pwd)/tools/run-in-dosbox.sh
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tests/checks.sh
. "$(dirname "$0")/../checks.sh"
# A display number that no X server here has.
free_display() {
  local n=$((600 + $$ % 300))
  while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  echo ":$n"
}

refused() {  # refused NAME SAID [VARIABLE=VALUE...]
  local name=$1 said=$2 home="$work/home-${#1}"
  shift 2
  mkdir "$home"
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$home" "$@" timeout 30 "$runner" "$com" \
    >"$work/out" 2>"$work/err" </dev/null
  local code=$?
  check "$name: a non-zero exit ($code)" test "$code" -ne 0 -a "$code" -ne 124
  check "$name: one line on standard error, nothing on standard output" \
    test "$(wc -l <"$work/err")" -eq 1 -a ! -s "$work/out"
  check "$name: it says why ($(cat "$work/err"))" grep -q -F -- "$said" "$work/err"
  check "$name: nothing in the home folder" test -z "$(ls -A "$home")"
}
refused "no display" "no display for DOSBox's window"
refused "a display that cannot be opened" "DOSBox could not open its window" DISPLAY="$(free_display)"

# A whole run on a display of the test's own, closing when the program ends.
# Xvfb picks a free number itself and writes it once it takes connections,
# so that neither another test's server nor a slow start can get in the way.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -1 "$work/display")
# And until a client gets in: under load DOSBox's own first try could
# come too soon even so.
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir "$work/home"
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$work/home" DISPLAY="$display" timeout 120 "$runner" --exit "$com" \
  >"$work/out" 2>"$work/err" </dev/null &
run=$!
# DOSBox's window as it stands during the show, once it has had a few
# seconds to set its modes.
dosbox_window() { DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep '"DOSBox' | grep -o -E '[0-9]+x[0-9]+\+' | head -1; }
for _ in $(seq 300); do
  [ -n "$(dosbox_window)" ] && break
  sleep 0.1
done
sleep 3
size=$(dosbox_window)
wait "$run"
code=$?
check "a run: exit code 0 ($code; $(cat "$work/err"))" test "$code" -eq 0 -a ! -s "$work/err"
check "a run: DOSBox's window at 4:3 (${size%+})" test "${size%+}" = 640x480
check "a run: nothing in the home folder" test -z "$(ls -A "$work/home")"

checks_done
