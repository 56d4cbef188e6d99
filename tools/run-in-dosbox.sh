#!/usr/bin/env bash
# Plays LOADER.COM in DOSBox from a drive of its own; the DOSBox window
# stays at the DOS prompt afterwards (type exit to close it).
# Usage: run-in-dosbox.sh LOADER.COM
set -euo pipefail
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp "$1" "$drive/LOADER.COM"
dosbox -c "mount c \"$drive\"" -c "c:" -c "LOADER.COM"
