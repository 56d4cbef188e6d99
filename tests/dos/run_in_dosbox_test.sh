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
x_server=
trap '[ -n "$x_server" ] && kill "$x_server" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tests/checks.sh
. "$(dirname "$0")/../checks.sh"
# shellcheck source=tests/x_server.sh
. "$(dirname "$0")/../x_server.sh"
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

# What the runner asks of DOSBox, read from the configuration it gives a
# stand-in dosbox: the show, then (unless --exit) DOS's pause, so that the
# closing text stays until a key, and then the end of DOSBox, never its
# prompt.
mkdir "$work/stub"
cat >"$work/stub/dosbox" <<'STUB'
#!/bin/sh
while [ $# -gt 0 ]; do
  [ "$1" = -conf ] && cp "$2" "$STUB_CONF"
  shift
done
STUB
chmod +x "$work/stub/dosbox"
after_the_show() {  # after_the_show CONF: the autoexec's lines from the program on
  sed -n '/^LOADER.COM$/,$p' "$1" | grep -v '^$' | tr '\n' ' '
}
for mode in "pause|" "exit|--exit"; do
  IFS='|' read -r name flag <<<"$mode"
  mkdir "$work/home-$name"
  # shellcheck disable=SC2086 # no flag at all, or the one
  env PATH="$work/stub:$PATH" STUB_CONF="$work/conf-$name" DISPLAY=:0 HOME="$work/home-$name" \
    "$runner" $flag "$com" >/dev/null 2>&1 </dev/null
  expected="LOADER.COM pause exit "
  [ -n "$flag" ] && expected="LOADER.COM exit "
  check "${flag:-make dos}: after the program, '$expected'" test "$(after_the_show "$work/conf-$name")" = "$expected"
done

# A whole run on a display of the test's own, closing when the program ends.
start_x_server "$work" || exit 1
display=$x_display
mkdir "$work/home"
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$work/home" DISPLAY="$display" timeout 120 "$runner" --exit "$com" \
  >"$work/out" 2>"$work/err" </dev/null &
run=$!
# DOSBox's window as it stands during the show: it is opened at one size
# and set to the show's once its modes are set, so its size is waited for,
# until the run ends.
dosbox_window() { DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep '"DOSBox' | grep -o -E '[0-9]+x[0-9]+\+' | head -1; }
size=
while kill -0 "$run" 2>/dev/null; do
  size=$(dosbox_window)
  [ "${size%+}" = 640x480 ] && break
  sleep 0.1
done
wait "$run"
code=$?
check "a run: exit code 0 ($code; $(cat "$work/err"))" test "$code" -eq 0 -a ! -s "$work/err"
check "a run: DOSBox's window at 4:3 (${size%+})" test "${size%+}" = 640x480
check "a run: nothing in the home folder" test -z "$(ls -A "$work/home")"

checks_done
