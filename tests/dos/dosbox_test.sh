#!/usr/bin/env bash
# Runs LOADER.COM in DOSBox (no window: SDL's dummy video driver) from a
# batch file that keeps its ERRORLEVEL in a file on the mounted drive and
# then dumps the text screen with SCRDUMP.COM. Checks exit code 0 and the
# closing lines at the top of the screen.
# Usage: dosbox_test.sh LOADER.COM SCRDUMP.COM
set -euo pipefail
loader=$1
scrdump=$2
# shellcheck source=tests/dos/dosbox_drive.sh
source "$(dirname "$0")/dosbox_drive.sh"
cp "$loader" "$drive/LOADER.COM"
cp "$scrdump" "$drive/SCRDUMP.COM"
dosbox_batch max 'LOADER.COM' \
  'if errorlevel 255 goto e255' 'if errorlevel 203 goto e203' 'if errorlevel 1 goto other' \
  'echo 0 > RESULT.TXT' 'goto dump' \
  ':e255' 'echo 255 > RESULT.TXT' 'goto dump' \
  ':e203' 'echo 203 > RESULT.TXT' 'goto dump' \
  ':other' 'echo other > RESULT.TXT' \
  ':dump' 'SCRDUMP.COM > SCREEN.BIN'
passed=0
failed=0
result=$(tr -d ' \r\n' < "$drive/RESULT.TXT" 2>/dev/null || echo missing)
if [ "$result" = 0 ]; then echo "ok: exit code 0"; passed=$((passed + 1)); else echo "FAIL: exit code $result"; failed=$((failed + 1)); fi
# The characters of the first six rows, trailing blanks trimmed.
rows=$(od -v -An -tu1 "$drive/SCREEN.BIN" | tr -s ' \n' '\n' | sed '/^$/d' |
  awk 'NR % 2 == 1 { line = line sprintf("%c", $1) } NR % 160 == 0 { sub(/ +$/, "", line); print line; line = "" }' |
  head -n 6)
expected=$(printf '%s\n' "The TAVISK Loader" "Loader Graphics By Pelloran [TAVISK]" "Loader Code By Vexmire [TAVISK]" "" \
  "I Know it's not my best work.. but hey for 2 days of coding.. It' not bad :)" "Enjoy your stay in DOS")
if [ "$rows" = "$expected" ]; then
  echo "ok: the closing lines"
  passed=$((passed + 1))
else
  echo "FAIL: the screen shows:"
  echo "$rows"
  failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
