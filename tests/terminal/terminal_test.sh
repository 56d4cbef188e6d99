#!/usr/bin/env bash
# The terminal player in a real terminal: tmux runs loader --terminal with
# scripted runs, and capture-pane reads what the terminal shows.
# Usage: terminal_test.sh LOADER
set -uo pipefail
loader=$1
# A server of its own for each run: a killed server may linger a moment.
runs=0
socket="loader-test-$$-0"
tmux_() { tmux -L "$socket" "$@"; }
work=$(mktemp -d)
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; passed=$((passed + 1)); else echo "FAIL: $name"; failed=$((failed + 1)); fi
}
start() {  # start COMMAND: a fresh 100 x 40 terminal running it, then a shell
  tmux_ kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="loader-test-$$-$runs"
  rm -f "$work/stty"
  tmux_ new-session -d -s t -x 100 -y 40 "env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color COLORTERM=truecolor $1; echo EXIT=\$?; stty -a > $work/stty; sleep 60"
}
wait_for() {  # wait_for TEXT SECONDS
  for _ in $(seq $(($2 * 10))); do
    tmux_ capture-pane -p -t t 2>/dev/null | grep -q -F -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
pane() { tmux_ capture-pane -p -t t; }

# A held image: the picture region of the terminal is drawn.
start "$loader --terminal --clock 12:34:56.78 --hold 101"
sleep 4
cells=$(pane | tr -d ' \n' | wc -m)
check "the held logo fills the picture region ($cells cells drawn)" test "$cells" -gt 400
# The held image is left with q, or with Ctrl+C (a byte of its own in raw mode).
tmux_ send-keys -t t q
check "q leaves the held image" wait_for "EXIT=" 5
check "cooked mode after the hold" grep -q -E '(^| )icanon' "$work/stty"
start "$loader --terminal --clock 12:34:56.78 --hold 101"
sleep 3
tmux_ send-keys -t t C-c
check "Ctrl+C leaves the held image" wait_for "EXIT=" 5

# A whole run: the closing lines stay in the terminal, the exit code is 0,
# and the line discipline is back in cooked mode.
start "$loader --terminal --clock 12:34:56.78"
check "the run ends" wait_for "EXIT=" 40
check "the closing lines are left as text" wait_for "Enjoy your stay in DOS" 1
check "exit code 0" wait_for "EXIT=0" 1
check "cooked mode again" grep -q -E '(^| )icanon' "$work/stty"

# A key from the terminal ends a wipe: the run has fewer images.
start "$loader --terminal --clock 12:34:56.78 --trace $work/trace"
sleep 0.7
tmux_ send-keys -t t x
wait_for "EXIT=" 40 >/dev/null
images=$(grep -c '^[0-9]' "$work/trace" 2>/dev/null || echo 0)
check "a key ended the first wipe early ($images images)" test "$images" -gt 1000 -a "$images" -lt 1268

# p pauses the show: the picture stands still, and keys do not reach it;
# Home and Right move it, and p plays on: after a seek back the run is the
# straight one.
start "$loader --terminal --clock 12:34:56.78 --trace $work/paused.trace --save-replay $work/paused.replay"
sleep 1
tmux_ send-keys -t t p
sleep 0.5
first=$(tmux_ capture-pane -p -e -t t)
sleep 0.7
check "paused, the picture stands still" test "$first" = "$(tmux_ capture-pane -p -e -t t)"
tmux_ send-keys -t t Home
sleep 0.3
check "Home shows another image" test "$first" != "$(tmux_ capture-pane -p -e -t t)"
tmux_ send-keys -t t Right x
sleep 0.3
tmux_ send-keys -t t p
check "p plays on to the end" wait_for "EXIT=0" 40
"$loader" --headless --clock 12:34:56.78 --trace "$work/straight.trace" >/dev/null
check "played on after a seek back: the straight run" cmp -s "$work/paused.trace" "$work/straight.trace"
check "the key typed while paused was not given" bash -c "test -f $work/paused.replay && ! grep -q '^key' $work/paused.replay"

# A second Ctrl+C ends the run at once, with no closing text.
start "$loader --terminal --clock 12:34:56.78"
sleep 1
tmux_ send-keys -t t C-c
sleep 0.5
check "the first Ctrl+C leaves the show playing" bash -c "! tmux -L $socket capture-pane -p -t t | grep -q EXIT="
tmux_ send-keys -t t C-c
check "the second one ends it at once" wait_for "EXIT=255" 3
check "without the closing lines" bash -c "! tmux -L $socket capture-pane -p -t t | grep -q 'Enjoy your stay'"

# A signal in the middle of the show leaves the terminal usable and no
# partial file.
for signal in TERM PIPE; do
  rm -f "$work"/t*
  start "$loader --terminal --clock 12:34:56.78 --trace $work/t"
  sleep 2
  # Only the loader itself: tmux's own command line names it too.
  pkill -"$signal" -f -- "^$loader --terminal" || true
  wait_for "EXIT=" 10 >/dev/null
  check "the cursor is visible after SIG$signal" test "$(tmux_ display -p -t t '#{cursor_flag}')" = 1
  check "the alternate screen is left after SIG$signal" test "$(tmux_ display -p -t t '#{alternate_on}')" = 0
  check "cooked mode after SIG$signal" grep -q -E '(^| )icanon' "$work/stty"
  check "no partial trace after SIG$signal" test -z "$(ls "$work" | grep '^t')"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
