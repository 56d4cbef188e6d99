#!/usr/bin/env bash
# The include-rule check on a copy of the tree: the copy as it is passes,
# and each planted break of the layers fails it, named by file and line.
# Usage: include_rules_test.sh SOURCE_DIR
set -uo pipefail
source=$(cd "$1" && pwd)
check=$source/cmake/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
result() {  # result NAME OK
  if [ "$2" = 1 ]; then echo "ok: $1"; passed=$((passed + 1)); else echo "FAIL: $1"; failed=$((failed + 1)); fi
}
fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  (cd "$source" && tar cf - --exclude=node_modules --exclude=dist show display logo effects pc vpc dos host web tests bench tools) | (cd "$work/tree" && tar xf -)
}

fresh
"$check" "$work/tree" "$source/cmake/include_rules.txt" >/dev/null 2>&1
result "the tree as it is keeps the rules" "$([ $? = 0 ] && echo 1 || echo 0)"

# Each case: a file, a line appended to it, and what the check must say.
cases=(
  'effects/burst.cpp|#include "host/window/window_player.h"|effects/burst.cpp:'
  'display/blocks.cpp|#include "show/runtime.h"|display/blocks.cpp:'
  'logo/load_logo.cpp|#include "effects/wipes.h"|logo/load_logo.cpp:'
  'show/runtime.cpp|#include "show/driver.h"|show/runtime.cpp:'
  'effects/fade.cpp|#include <cmath>|<cmath>'
  'vpc/machine.cpp|#include "show/driver.h"|vpc/machine.cpp:'
  'host/window/window_player.cpp|#include "effects/burst.h"|host/window/window_player.cpp:'
  'host/session/session.cpp|#include "host/record/trace.h"|host/session/session.cpp:'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line expect <<<"$c"
  fresh
  echo "$line" >> "$work/tree/$file"
  said=$("$check" "$work/tree" "$source/cmake/include_rules.txt" 2>&1)
  code=$?
  ok=0
  [ $code != 0 ] && [[ $said == *"$expect"* ]] && ok=1
  result "$file with $line is refused" $ok
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
