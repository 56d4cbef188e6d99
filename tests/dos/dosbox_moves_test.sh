#!/usr/bin/env bash
# MOVES.COM (moves_test.cpp) in DOSBox: the DOS PC interface's memory moves,
# four bytes at a time where they can, leave memory exactly as the string
# instructions they are named after would.
# Usage: dosbox_moves_test.sh MOVES.COM
set -euo pipefail
# shellcheck source=tests/dos/dosbox_drive.sh
source "$(dirname "$0")/dosbox_drive.sh"
cp "$1" "$drive/MOVES.COM"
dosbox_batch max "MOVES.COM > OUTPUT.TXT"
output=$(tr -d '\r' < "$drive/OUTPUT.TXT" 2>/dev/null || echo "(no output)")
echo "$output"
[[ $output =~ ^cases\ [0-9]+,\ failed\ 0$ ]]
