#!/usr/bin/env bash
# The C++ sources as clang-format (.clang-format) would write them: each
# file that it would change is named with its first difference, and the
# check fails. The logo's run stream is generated (make logo) and left out.
# Usage: check_formatting.sh SOURCE_DIR
set -uo pipefail
source=$(cd "$1" && pwd)
cd "$source" || exit 1
command -v clang-format >/dev/null || { echo "check_formatting: clang-format is not installed" >&2; exit 1; }
# shellcheck source=tests/style/tracked_files.sh
. "$source/tests/style/tracked_files.sh"
mapfile -t files < <(tracked_files '*.cpp' '*.h' | grep -v -x 'logo/logo_runs.cpp')
unformatted=0
for file in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format -i $file)"
    clang-format "$file" | diff -u "$file" - | sed -n '3,12p'
    unformatted=$((unformatted + 1))
  fi
done
echo "${#files[@]} files, $unformatted not formatted"
[ "$unformatted" -eq 0 ]
