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
# shellcheck source=tests/checks.sh
. "$(dirname "$0")/../checks.sh"
start() {  # start COMMAND [TERMINAL [COLUMNS]]: a fresh terminal of 100 (or COLUMNS) x 40
  # running it, then a shell; TERMINAL is its environment (else a truecolor xterm's)
  tmux_ kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="loader-test-$$-$runs"
  rm -f "$work/stty"
  local terminal=${2:-TERM=xterm-256color COLORTERM=truecolor}
  tmux_ new-session -d -s t -x "${3:-100}" -y 40 "env -u DISPLAY -u WAYLAND_DISPLAY -u COLORTERM $terminal $1; echo EXIT=\$?; stty -a > $work/stty; sleep 60"
}
wait_for() {  # wait_for TEXT SECONDS
  for _ in $(seq $(($2 * 10))); do
    tmux_ capture-pane -p -J -t t 2>/dev/null | grep -q -F -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
pane() { tmux_ capture-pane -p -t t; }
rows_beside_the_picture() {  # rows with anything in the 20 columns at either side of 160:
  # at the left a character or a colour (but the default's), at the right a character
  local LC_ALL=C.UTF-8 line rows=0
  while IFS= read -r line; do
    [[ "${line:0:20}" =~ [^[:space:]] ]] && rows=$((rows + 1))
  done < <(tmux_ capture-pane -p -e -t t | sed -E $'s/\e\\[(0|39|49)m//g')
  while IFS= read -r line; do
    [[ "${line:140}" =~ [^[:space:]] ]] && rows=$((rows + 1))
  done < <(pane)
  echo "$rows"
}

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

# A held image is drawn again, at the new size, when the terminal is
# resized: the rows it covers (coloured cells) follow the terminal's shape.
start "$loader --terminal --clock 12:34:56.78 --hold 101"
sleep 3
coloured() { tmux_ capture-pane -p -e -t t | grep -c -E $'\e\\[[34]8;'; }
before=$(coloured)
tmux_ resize-window -t t -x 60 -y 30
sleep 1
after=$(coloured)
check "the held image is redrawn on a resize ($before rows, then $after)" test "$before" -ge 35 -a "$after" -ge 18 -a "$after" -le 26
tmux_ send-keys -t t q

# The richest colours the terminal has, with no COLORTERM announcing
# truecolor: 256 in tmux's own TERM and in xterm's (as libchafa's terminal
# database has them), 16 on the Linux console's; never only reverse video.
# In a terminal wider than 4:3, nothing is drawn beside the picture.
for terminal in "tmux-256color 256" "xterm 256" "linux 16"; do
  read -r name colours <<< "$terminal"
  start "$loader --terminal --clock 12:34:56.78 --hold 101" "TERM=$name" 160
  sleep 3
  codes=$(tmux_ capture-pane -p -e -t t)
  indexed=$(grep -o -E $'\e\\[[34]8;5;[0-9]+' <<< "$codes" | sort -u | wc -l)
  sixteen=$(grep -o -E $'\e\\[(3[0-7]|4[0-7]|9[0-7]|10[0-7])m' <<< "$codes" | sort -u | wc -l)
  direct=$(grep -c -E $'\e\\[[34]8;2;' <<< "$codes")
  if [ "$colours" = 256 ]; then
    check "TERM=$name: 256 colours ($indexed of them)" test "$indexed" -ge 20 -a "$direct" -eq 0
  else
    check "TERM=$name: 16 colours ($sixteen of them)" test "$sixteen" -ge 6 -a "$indexed" -eq 0 -a "$direct" -eq 0
  fi
  beside=$(rows_beside_the_picture)
  check "TERM=$name: nothing beside the picture ($beside rows)" test "$beside" -eq 0
  tmux_ send-keys -t t q
done

# A terminal that moves no cursor, or names no type, is no place for the
# picture: --terminal is refused in one line, and a run without a display
# plays headless there instead of printing escape sequences as text.
for terminal in "TERM=dumb" "-u TERM"; do
  start "$loader --terminal --clock 12:34:56.78" "$terminal"
  check "$terminal: --terminal refused with exit code 2" wait_for "EXIT=2" 5
  check "$terminal: it says why" wait_for "loader: --terminal needs a terminal" 1
  start "$loader --clock 12:34:56.78" "$terminal"
  check "$terminal: a run without a display plays headless" wait_for "running headless" 5
  check "$terminal: and ends with its closing lines" wait_for "EXIT=0" 5
  check "$terminal: no colour sent" test "$(tmux_ capture-pane -p -e -t t | grep -c -E $'\e\\[[34]8;')" -eq 0
done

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

# A second Ctrl+C ends the run at once, with no closing text; the
# recording of what was shown is kept, and said so.
start "$loader --terminal --clock 12:34:56.78 --record $work/cut.gif"
sleep 1
tmux_ send-keys -t t C-c
check "the first Ctrl+C is said at once in the status line" \
  wait_for "break: the program ends at its next key or line; Ctrl+C again ends it now" 1
sleep 0.5
check "the first Ctrl+C leaves the show playing" bash -c "! tmux -L $socket capture-pane -p -t t | grep -q EXIT="
tmux_ send-keys -t t C-c
check "the second one ends it at once" wait_for "EXIT=255" 3
check "without the closing lines" bash -c "! tmux -L $socket capture-pane -p -t t | grep -q 'Enjoy your stay'"
check "the recording is kept" test -s "$work/cut.gif"
check "and said so" wait_for "their recording is kept as $work/cut.gif" 1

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

checks_done
