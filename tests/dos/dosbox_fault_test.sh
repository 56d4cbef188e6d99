#!/usr/bin/env bash
# LOADER.COM's ways out other than the end of the show, in DOSBox, run by
# TESTRUN.COM (testrun.S), which reports the exit code and the video mode
# left behind:
#   memory            too little conventional memory for the second frame:
#                     "Runtime error 203 at SSSS:OOOO" with OOOO the return
#                     address of that AllocateBlock call, exit code 203,
#                     mode 13h left on;
#   break_in_wipe     Ctrl-Break during the opening: 255 at the key the wipe
#                     takes, still in mode 13h;
#   break_in_main_act Ctrl-Break during the burst: the act ends, the fade
#                     plays, and the first closing line written ends the run
#                     with 255 in text mode, that line not shown.
# The breaks come at a timer tick, so DOSBox runs a fixed number of cycles:
# emulated time, and so the image a tick falls on, does not depend on the
# load of this machine.
# Usage: dosbox_fault_test.sh CASE LOADER.COM LOADER.elf TESTRUN.COM SCRDUMP.COM
set -euo pipefail
case=$1 loader=$2 elf=$3 testrun=$4 scrdump=$5
# shellcheck source=tests/dos/dosbox_drive.sh
source "$(dirname "$0")/dosbox_drive.sh"
cp "$loader" "$drive/LOADER.COM"
cp "$testrun" "$drive/TESTRUN.COM"
cp "$scrdump" "$drive/SCRDUMP.COM"
cycles="fixed 40000"
case $case in
  memory)
    dosbox_batch "$cycles" "TESTRUN 160 0 > OUTPUT.TXT"
    place=$(objdump -d -m i8086 "$elf" | awk '/call.*<_Z13AllocateBlockt[.>]/ { getline; sub(/:.*/, ""); gsub(/ /, ""); print toupper($0) }' |
      sed -n 2p)
    [ -n "$place" ] || { echo "FAIL: no second call of AllocateBlock in $elf"; exit 1; }
    place=$(printf '%04s' "$place" | tr ' ' 0)
    hex="[0-9A-F][0-9A-F][0-9A-F][0-9A-F]"
    expected="Runtime error 203 at $hex:$place
exit 203 mode 13"
    ;;
  break_in_wipe)
    dosbox_batch "$cycles" "TESTRUN 0 40 > OUTPUT.TXT"
    expected="exit 255 mode 13"
    ;;
  break_in_main_act)
    dosbox_batch "$cycles" "TESTRUN 0 230 > OUTPUT.TXT" "SCRDUMP > SCREEN.BIN"
    expected="exit 255 mode 03"
    ;;
  *)
    echo "unknown case $case"
    exit 2
    ;;
esac
output=$(tr -d '\r' < "$drive/OUTPUT.TXT" 2>/dev/null || echo "(no output)")
# shellcheck disable=SC2053 # the expected text may hold a pattern
if [[ $output == $expected ]]; then
  echo "ok: $case: $(echo "$output" | tr '\n' ';')"
else
  echo "FAIL: $case: expected"
  echo "$expected"
  echo "got"
  echo "$output"
  exit 1
fi
if [ "$case" = break_in_main_act ]; then
  characters=$(od -v -An -tu1 "$drive/SCREEN.BIN" | tr -s ' \n' '\n' | sed '/^$/d' | awk 'NR % 2 == 1 && $1 != 32 && $1 != 0' | wc -l)
  if [ "$characters" -ne 0 ]; then
    echo "FAIL: the text screen shows $characters characters; no closing line should be written"
    exit 1
  fi
  echo "ok: no closing line on the screen"
fi
