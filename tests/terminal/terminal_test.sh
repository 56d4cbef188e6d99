#!/usr/bin/env bash
# The terminal player in a real terminal: tmux runs loader --terminal with
# scripted runs, and capture-pane reads what the terminal shows. Each step
# waits for what the show does (a picture drawn, a hold reached, a pause
# said in the last row), not for an amount of time.
# Usage: terminal_test.sh LOADER
set -uo pipefail
loader=$1
# A UTF-8 locale, as most terminals have; a case that needs another names
# its own (LC_ALL=C).
export LC_ALL=C.UTF-8
# A server of its own for each run: a killed server may linger a moment.
runs=0
socket="loader-test-$$-0"
# No configuration of the user's; a test may name one of its own.
tmux_conf=/dev/null
tmux_() { tmux -L "$socket" -f "$tmux_conf" "$@"; }
work=$(mktemp -d)
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tests/checks.sh
. "$(dirname "$0")/../checks.sh"
# Seconds that only a hang takes: for a step of the show, or a whole run.
hang=60
start() {  # start COMMAND [TERMINAL [COLUMNS]]: a fresh terminal of 100 (or COLUMNS) x 40
  # running it, then a shell; TERMINAL is its environment (else a truecolor xterm's).
  # The shell saves the line discipline's state before it says the exit code.
  tmux_ kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="loader-test-$$-$runs"
  rm -f "$work/stty"
  local terminal=${2:-TERM=xterm-256color COLORTERM=truecolor}
  tmux_ new-session -d -s t -x "${3:-100}" -y 40 \
    "env -u DISPLAY -u WAYLAND_DISPLAY -u COLORTERM $terminal $1; code=\$?; stty -a > $work/stty; echo EXIT=\$code; sleep 60"
}
# What the terminal shows is read whole before it is searched: a grep -q
# that stops at the first match would end the reader with SIGPIPE, which
# pipefail takes for a failure.
on_screen() { local shown; shown=$(tmux_ capture-pane -p -J -t t 2>/dev/null) && grep -q -F -- "$1" <<< "$shown"; }
off_screen() { ! on_screen "$1"; }
wait_for() { eventually "$hang" on_screen "$1"; }  # wait_for TEXT
pane() { tmux_ capture-pane -p -t t; }
colours() { tmux_ capture-pane -p -e -t t; }
# The rows above the last one, whose status line a picture leaves alone.
picture() { colours | head -n "$(($(tmux_ display -p -t t '#{pane_height}') - 1))"; }
# The show has drawn something other than black (in a truecolor terminal):
# the logo is coming in.
logo_visible() { [ "$(colours | grep -o -E $'\e\\[[34]8;2;[0-9;]+m' | grep -c -v -F ';2;0;0;0m')" -gt 0 ]; }
all_black() { local shown; shown=$(colours) && grep -q -F $'8;2;0;0;0m' <<< "$shown" && ! logo_visible; }
hold() {  # hold [TERMINAL [COLUMNS]]: the logo held at image 101, and drawn,
  # with the options in hold_options if set
  # A held run is over, and its recording kept, once the image is drawn;
  # then only tmux may still be reading it: the screen settles.
  rm -f "$work/held.gif"
  start "$loader --terminal --clock 12:34:56.78 --hold 101 --record $work/held.gif ${hold_options-}" "$@"
  eventually "$hang" test -s "$work/held.gif" && last_capture= && eventually "$hang" unchanged
}
unchanged() {  # the screen is as it was at the last call
  local now same
  now=$(colours)
  [ "$now" = "${last_capture-}" ] && same=0 || same=1
  last_capture=$now
  return $same
}
coloured_rows() { colours | grep -n -E $'\e\\[[34]8;' | cut -d: -f1; }  # from 1
picture_fits() {  # picture_fits MIN MAX: MIN to MAX rows coloured, one block, as far
  # from the top as from the bottom (a row apart at most)
  local height
  height=$(tmux_ display -p -t t '#{pane_height}')
  coloured_rows | awk -v min="$1" -v max="$2" -v height="$height" '
    NR == 1 { first = $1 } $1 != first + NR - 1 { gap = 1 } { last = $1 }
    END { d = (first - 1) - (height - last); if (d < 0) d = -d; exit !(NR >= min && NR <= max && !gap && d <= 1) }'
}
rows_beside_the_picture() {  # rows with anything in the 20 columns at either side of 160:
  # at the left a character or a colour (but the default's), at the right a character
  local LC_ALL=C.UTF-8 line rows=0
  while IFS= read -r line; do
    [[ "${line:0:20}" =~ [^[:space:]] ]] && rows=$((rows + 1))
  done < <(colours | sed -E $'s/\e\\[(0|39|49)m//g')
  while IFS= read -r line; do
    [[ "${line:140}" =~ [^[:space:]] ]] && rows=$((rows + 1))
  done < <(pane)
  echo "$rows"
}
# The colours of the cells on screen, by kind, as "direct indexed bright
# basic": SGR 38/48 with 2 (truecolor) or 5 (256), 90-97 and 100-107 (the
# bright half of 16), 30-37 and 40-47 (8).
colour_kinds() {
  colours | grep -o -E $'\e\\[[0-9;]*m' | tr -d $'\e[m' | awk -F';' '
    { for (i = 1; i <= NF; ++i) {
        p = $i + 0
        if ((p == 38 || p == 48) && $(i + 1) == 5) { indexed++; i += 2 }
        else if ((p == 38 || p == 48) && $(i + 1) == 2) { direct++; i += 4 }
        else if ((p >= 90 && p <= 97) || (p >= 100 && p <= 107)) bright++
        else if ((p >= 30 && p <= 37) || (p >= 40 && p <= 47)) basic++
      } }
    END { print direct + 0, indexed + 0, bright + 0, basic + 0 }'
}
# No escape but the reset (SGR 0) among the cells on screen.
no_attribute() { [ "$(colours | grep -o -E $'\e\\[[0-9;]*m' | grep -c -v -x -F $'\e[0m')" -eq 0 ]; }
# Rows showing a character other than printable ASCII.
not_ascii_rows() { pane | LC_ALL=C grep -c '[^ -~]'; }
paused_image() { pane | grep -o -E 'paused at image [0-9]+' | grep -o -E '[0-9]+$'; }
# What the pause says of an image: its number and its time in the show,
# at the VGA's 14268185 ns an image.
readout() { awk -v image="$1" 'BEGIN { printf "paused at image %d, %.3f s", image, image * 0.014268185 }'; }
keys_line="← → image, PgUp PgDn second, Home End, p plays"
break_line="break: the program ends at its next key or line; Ctrl+C again ends it now"

# A held image: the picture region of the terminal is drawn.
hold
cells=$(pane | tr -d ' \n' | wc -m)
check "the held logo fills the picture region ($cells cells drawn)" test "$cells" -gt 400
# The held image is left with q, or with Ctrl+C (a byte of its own in raw mode).
tmux_ send-keys -t t q
check "q leaves the held image" wait_for "EXIT="
check "cooked mode after the hold" grep -q -E '(^| )icanon' "$work/stty"
hold
tmux_ send-keys -t t C-c
check "Ctrl+C leaves the held image" wait_for "EXIT="

# A held image is drawn again, at the new size, when the terminal is
# resized: the rows it covers (coloured cells) follow the terminal's shape.
hold
before=$(coloured_rows | wc -l)
check "the held image takes the terminal's height, centred ($before rows)" picture_fits 35 40
tmux_ resize-window -t t -x 60 -y 30
eventually "$hang" picture_fits 18 26
check "the held image is redrawn on a resize ($before rows, then $(coloured_rows | wc -l))" picture_fits 18 26
tmux_ send-keys -t t q

# The richest colours the terminal has, with no COLORTERM announcing
# truecolor: 256 in tmux's own TERM and in xterm's (as libchafa's terminal
# database has them), 16 on the Linux console's; never only reverse video.
# In a terminal wider than 4:3, nothing is drawn beside the picture.
for terminal in "tmux-256color 256" "xterm 256" "linux 16"; do
  read -r name colours <<< "$terminal"
  hold "TERM=$name" 160
  codes=$(colours)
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

# A terminal that terminfo gives no colours, as it does a VT100 (whose
# TERM libchafa's own database takes for 256 colours): the picture in
# printable ASCII with no colour, and the closing text without colours
# too; --verbose says so.
hold "TERM=vt100"
cells=$(pane | tr -d ' \n' | wc -m)
check "TERM=vt100: the held logo is drawn ($cells cells)" test "$cells" -gt 400
check "TERM=vt100: no colour, no attribute ($(colour_kinds))" no_attribute
check "TERM=vt100: printable ASCII alone ($(not_ascii_rows) rows with more)" test "$(not_ascii_rows)" -eq 0
tmux_ send-keys -t t q
quick_run="--clock 12:34:56.78 --keys 10:esc,120:esc,330:esc,520:esc,620:esc,700:esc,710:esc"
start "$loader --terminal --verbose $quick_run" "TERM=vt100"
check "TERM=vt100: the run ends" wait_for "EXIT=0"
check "TERM=vt100: --verbose says how it draws" on_screen "loader: drawing with ASCII without colours"
check "TERM=vt100: the closing lines are left" on_screen "Enjoy your stay in DOS"
check "TERM=vt100: without colours" no_attribute
check "TERM=vt100: in printable ASCII" test "$(not_ascii_rows)" -eq 0

# --colours draws as asked whatever the databases say: each mode sends its
# own kind of colours (read as "direct indexed bright basic"), none none.
for mode in "truecolor direct" "256 indexed" "16 bright" "8 basic" "none none"; do
  read -r name kind <<< "$mode"
  hold_options="--colours $name" hold "TERM=vt100"
  read -r direct indexed bright basic <<< "$(colour_kinds)"
  case $kind in
    direct) check "--colours $name: truecolor ($direct)" test "$direct" -ge 20 -a "$indexed" -eq 0 ;;
    indexed) check "--colours $name: 256 colours ($indexed)" test "$indexed" -ge 20 -a "$direct" -eq 0 ;;
    bright) check "--colours $name: 16 colours ($bright bright, $basic others)" \
      test "$bright" -ge 2 -a "$basic" -ge 2 -a "$indexed" -eq 0 -a "$direct" -eq 0 ;;
    basic) check "--colours $name: 8 colours ($basic)" \
      test "$basic" -ge 4 -a "$bright" -eq 0 -a "$indexed" -eq 0 -a "$direct" -eq 0 ;;
    none) check "--colours $name: no colours" no_attribute ;;
  esac
  check "--colours $name: the logo is drawn" test "$(pane | tr -d ' \n' | wc -m)" -gt 400
  tmux_ send-keys -t t q
done
hold_options=

# A locale that is not UTF-8: the colours the terminal has, in ASCII
# characters, the pause's line too.
hold "TERM=xterm-256color COLORTERM=truecolor LC_ALL=C"
check "LC_ALL=C: the held logo in colour" logo_visible
check "LC_ALL=C: in printable ASCII ($(not_ascii_rows) rows with more)" test "$(not_ascii_rows)" -eq 0
tmux_ send-keys -t t q
start "$loader --terminal --clock 12:34:56.78" "TERM=xterm-256color COLORTERM=truecolor LC_ALL=C"
eventually "$hang" logo_visible
tmux_ send-keys -t t p
wait_for "paused at image"
at=$(paused_image)
check "LC_ALL=C: the pause's line in ASCII" \
  on_screen "$(readout "$at") - <- -> image, PgUp PgDn second, Home End, p plays"
check "LC_ALL=C: all of it ($(not_ascii_rows) rows with more)" test "$(not_ascii_rows)" -eq 0
tmux_ send-keys -t t C-c
wait_for "break: the program ends"
tmux_ send-keys -t t C-c
check "LC_ALL=C: two breaks end the run" wait_for "EXIT=255"

# A bad --colours is one line and exit code 2, as is one without the
# terminal.
for bad in "--terminal --colours 24|loader: bad --colours value '24': expected truecolor, 256, 16, 8 or none" \
  "--colours 16|loader: --colours needs --terminal" \
  "--headless --colours none|loader: --colours needs --terminal"; do
  IFS='|' read -r arguments said <<< "$bad"
  # shellcheck disable=SC2086  # the arguments are words
  "$loader" $arguments </dev/null >"$work/out" 2>"$work/err"
  code=$?
  check "$arguments: exit code 2 ($code)" test "$code" -eq 2
  check "$arguments: one line, saying why ($(head -c 200 "$work/err"))" \
    test "$(cat "$work/err")" = "$said" -a ! -s "$work/out"
done

# A terminal that moves no cursor, or names no type, is no place for the
# picture: --terminal is refused in one line, and a run without a display
# plays headless there instead of printing escape sequences as text.
for terminal in "TERM=dumb" "-u TERM"; do
  start "$loader --terminal --clock 12:34:56.78" "$terminal"
  check "$terminal: --terminal refused with exit code 2" wait_for "EXIT=2"
  check "$terminal: it says why" on_screen "loader: --terminal needs a terminal"
  start "$loader --clock 12:34:56.78" "$terminal"
  check "$terminal: a run without a display plays headless" wait_for "running headless"
  check "$terminal: and ends with its closing lines" wait_for "EXIT=0"
  check "$terminal: no colour sent" test "$(colours | grep -c -E $'\e\\[[34]8;')" -eq 0
done

# A whole run: the closing lines stay in the terminal, the exit code is 0,
# and the line discipline is back in cooked mode.
start "$loader --terminal --clock 12:34:56.78"
check "the run ends" wait_for "EXIT="
check "the closing lines are left as text" on_screen "Enjoy your stay in DOS"
check "exit code 0" on_screen "EXIT=0"
check "cooked mode again" grep -q -E '(^| )icanon' "$work/stty"

# A key from the terminal ends a wipe: the run has fewer images. It is
# typed as the logo comes in.
start "$loader --terminal --clock 12:34:56.78 --trace $work/trace"
eventually "$hang" logo_visible
tmux_ send-keys -t t x
wait_for "EXIT="
images=$(grep -c '^[0-9]' "$work/trace" 2>/dev/null || echo 0)
check "a key ended a wipe early ($images images)" test "$images" -gt 1000 -a "$images" -lt 1268

# p pauses the show: the picture stands still, keys do not reach it, and
# the last row says where it is; Home, Page Down and Right move it, and p
# plays on: after a seek back the run is the straight one. Each move is
# said, and shows its image: the black first one, then the logo coming in
# a second later.
start "$loader --terminal --clock 12:34:56.78 --trace $work/paused.trace --save-replay $work/paused.replay"
eventually "$hang" logo_visible
tmux_ send-keys -t t p
wait_for "paused at image"
at=$(paused_image)
first=$(colours)
check "the pause names its image and time, and the keys ($(readout "$at"))" \
  on_screen "$(readout "$at") · $keys_line"
sleep 0.7
check "paused, the picture stands still" test "$first" = "$(colours)"
tmux_ send-keys -t t Home
check "Home says image 1" wait_for "$(readout 1) · $keys_line"
check "Home shows the black first image" all_black
home=$(picture)
tmux_ send-keys -t t PgDn
check "Page Down says image 71" wait_for "$(readout 71) · "
check "Page Down shows another image" test "$home" != "$(picture)"
tmux_ send-keys -t t Right x
check "Right says image 72" wait_for "$(readout 72) · "
tmux_ send-keys -t t p
check "played on, the pause's line goes" eventually "$hang" off_screen "paused at image"
check "p plays on to the end" wait_for "EXIT=0"
"$loader" --headless --clock 12:34:56.78 --trace "$work/straight.trace" >/dev/null
check "played on after a seek back: the straight run" cmp -s "$work/paused.trace" "$work/straight.trace"
check "the key typed while paused was not given" bash -c "test -f $work/paused.replay && ! grep -q '^key' $work/paused.replay"

# Backspace rewinds while its repeats keep coming (a terminal tells no
# key's release): one press, with no repeat, goes back some images and is
# paused there. ] twice is 4x, said in the last row and in the pause's
# line; played on at 4x, the run is the straight one.
rewound_before() { local now; now=$(paused_image); [ -n "$now" ] && [ "$now" -lt "$1" ]; }
start "$loader --terminal --clock 12:34:56.78 --trace $work/rewound.trace"
eventually "$hang" logo_visible
tmux_ send-keys -t t p
wait_for "paused at image"
at=$(paused_image)
tmux_ send-keys -t t BSpace
check "Backspace rewinds" wait_for "rewinding while Backspace is held"
check "no repeat came: paused further back" eventually "$hang" rewound_before "$at"
tmux_ send-keys -t t ']' ']'
check "the speed is said" wait_for "speed 4x: fast forward"
tmux_ send-keys -t t Right
check "and in the pause's line" wait_for ", speed 4x · "
tmux_ send-keys -t t p
check "played on at 4x to the end" wait_for "EXIT=0"
check "rewound and played at 4x: the straight run" cmp -s "$work/rewound.trace" "$work/straight.trace"

# A second Ctrl+C ends the run at once, with no closing text; the
# recording of what was shown is kept, and said so. The first is the
# program's, as on DOS, and would end the run at once in a wipe: it is
# given paused at the fade's last image, the run's break there, which a
# fresh run after the seek back to the start takes again when it comes
# there. A move in between says where it is, and the pending break's line
# comes back as it plays on.
start "$loader --terminal --clock 12:34:56.78 --record $work/cut.gif"
eventually "$hang" logo_visible
tmux_ send-keys -t t p
wait_for "paused at image"
tmux_ send-keys -t t End
wait_for "$(readout 1268) · "
tmux_ send-keys -t t C-c
check "the first Ctrl+C is said at once in the status line" wait_for "$break_line"
tmux_ send-keys -t t Home
check "paused, the move's line takes the break's place" wait_for "$(readout 1) · "
tmux_ send-keys -t t p
check "played on, the break's line is back" wait_for "$break_line"
check "and the pause's gone" off_screen "paused at image"
shown=$(picture)
changed() { test "$(picture)" != "$shown"; }
check "the first Ctrl+C leaves the show playing" eventually "$hang" changed
check "and the run going" off_screen "EXIT="
tmux_ send-keys -t t C-c
check "the second one ends it at once" wait_for "EXIT=255"
check "without the closing lines" off_screen "Enjoy your stay"
check "the recording is kept" test -s "$work/cut.gif"
check "and said so" wait_for "their recording is kept as $work/cut.gif"

# A signal in the middle of the show leaves the terminal usable and no
# partial file.
for signal in TERM PIPE; do
  rm -f "$work"/t*
  start "$loader --terminal --clock 12:34:56.78 --trace $work/t"
  eventually "$hang" logo_visible
  # Only the loader itself: tmux's own command line names it too.
  pkill -"$signal" -f -- "^$loader --terminal" || true
  wait_for "EXIT="
  check "the cursor is visible after SIG$signal" test "$(tmux_ display -p -t t '#{cursor_flag}')" = 1
  check "the alternate screen is left after SIG$signal" test "$(tmux_ display -p -t t '#{alternate_on}')" = 0
  check "cooked mode after SIG$signal" grep -q -E '(^| )icanon' "$work/stty"
  check "no partial trace after SIG$signal" test -z "$(find "$work" -mindepth 1 -maxdepth 1 -name 't*' -print -quit)"
done

# A stop from the shell's job control (kill -TSTP, as Ctrl+Z would send it
# in cooked mode) gives the shell its terminal back as it was: cooked,
# echoing, the cursor shown, the main screen. fg sets it all again: the
# picture comes back, and a key reaches the show at once (p pauses it).
tmux_ kill-server 2>/dev/null
runs=$((runs + 1))
socket="loader-test-$$-$runs"
tmux_ new-session -d -s t -x 100 -y 40 "env -u DISPLAY -u WAYLAND_DISPLAY -u COLORTERM \
  TERM=xterm-256color COLORTERM=truecolor HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i"
wait_for "$"
tmux_ send-keys -t t "$loader --terminal --clock 12:34:56.78" Enter
eventually "$hang" logo_visible
pkill -TSTP -f -- "^$loader --terminal" || true
check "stopped: the shell says so" wait_for "Stopped"
check "stopped: the main screen" test "$(tmux_ display -p -t t '#{alternate_on}')" = 0
check "stopped: the cursor shown" test "$(tmux_ display -p -t t '#{cursor_flag}')" = 1
tmux_ send-keys -t t "stty -a > $work/stopped.stty" Enter
eventually "$hang" test -s "$work/stopped.stty"
check "stopped: cooked mode" grep -q -E '(^| )icanon( |;|$)' "$work/stopped.stty"
check "stopped: echoing" grep -q -E '(^| )echo( |;|$)' "$work/stopped.stty"
tmux_ send-keys -t t "fg" Enter
check "fg: the alternate screen again" eventually "$hang" test "$(tmux_ display -p -t t '#{alternate_on}')" = 1
check "fg: the picture again" eventually "$hang" logo_visible
check "fg: the cursor hidden again" test "$(tmux_ display -p -t t '#{cursor_flag}')" = 0
tmux_ send-keys -t t p
check "fg: a key reaches the show at once (p pauses it)" wait_for "paused at image"
tmux_ send-keys -t t p
check "fg: the show plays on to its end" wait_for "Enjoy your stay in DOS"
tmux_ send-keys -t t 'echo "code $?"; stty -a > '"$work/after.stty" Enter
check "fg: exit code 0" wait_for "code 0"
check "fg: cooked mode at the end" grep -q -E '(^| )icanon( |;|$)' "$work/after.stty"

# A stop the process cannot see (SIGSTOP), in which the terminal was set
# back to cooked mode: continued, it is raw again, and a key reaches the
# show without a line's end.
start "$loader --terminal --clock 12:34:56.78"
eventually "$hang" logo_visible
pane_tty=$(tmux_ display -p -t t '#{pane_tty}')
pkill -STOP -f -- "^$loader --terminal" || true
stty -F "$pane_tty" sane
pkill -CONT -f -- "^$loader --terminal" || true
raw_again() { stty -F "$pane_tty" -a | grep -q -E '(^| )-icanon( |;|$)'; }
check "continued after SIGSTOP: raw mode again" eventually "$hang" raw_again
tmux_ send-keys -t t p
check "continued after SIGSTOP: a key reaches the show (p pauses it)" wait_for "paused at image"
tmux_ send-keys -t t C-c
wait_for "break: the program ends"
tmux_ send-keys -t t C-c
check "continued after SIGSTOP: two breaks end the run" wait_for "EXIT=255"

# Two breaks of a paused show end the run at once, and say so; a held
# image the run never comes to is refused as a shot's is.
start "$loader --terminal --clock 12:34:56.78"
eventually "$hang" logo_visible
tmux_ send-keys -t t p
wait_for "paused at image"
tmux_ send-keys -t t C-c
wait_for "break: the program ends at its next key or line"
tmux_ send-keys -t t C-c
check "two breaks: the run ends at once with 255" wait_for "EXIT=255"
check "two breaks: and says why in one line" wait_for "loader: a second break ended the run"
start "$loader --terminal --clock 12:34:56.78 --hold 99999 --keys 10:esc,120:esc,330:esc,520:esc,620:esc,700:esc,710:esc"
check "a hold past the end: exit code 1" wait_for "EXIT=1"
check "a hold past the end: it says why" wait_for "loader: no image 99999 to hold: the run ended after"

# A terminal without an alternate screen: the picture is drawn on its only
# screen, and the closing text still starts at the first column of the
# line where the run began.
printf 'set -g alternate-screen off\n' >"$work/no-alternate-screen.conf"
tmux_conf=$work/no-alternate-screen.conf
# Wider than 4:3, so that the picture's last row ends short of the edge.
start "$loader --terminal --clock 12:34:56.78 --keys 10:esc,120:esc,330:esc,520:esc,620:esc,700:esc,710:esc" \
  "TERM=xterm-256color COLORTERM=truecolor" 160
check "without an alternate screen: the run ends" wait_for "EXIT=0" 60
check "without an alternate screen: the closing text starts at the first column" \
  bash -c "tmux -L $socket capture-pane -p -t t | grep -q '^The TAVISK Loader'"
check "without an alternate screen: nothing of the picture is left below the text" \
  test "$(tmux_ capture-pane -p -e -t t | grep -c -E $'\e\\[[34]8;')" -eq 0
tmux_conf=/dev/null

checks_done
