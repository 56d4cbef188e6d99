#!/usr/bin/env bash
# The include-rule check on one-file trees: a file whose includes keep its
# folder's rules passes, and each planted break of the layers fails it,
# named by file and line. (The tree itself is checked by the include_rules
# test.)
# Usage: include_rules_test.sh SOURCE_DIR
set -uo pipefail
source=$(cd "$1" && pwd)
check=$source/cmake/check_includes.sh
rules=$source/cmake/include_rules.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/checks.sh
. "$(dirname "$0")/checks.sh"

# one_file_tree FILE LINE: a tree that holds FILE alone, which includes LINE.
one_file_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/$(dirname "$1")"
  printf '// A file of the fixture.\n#include <stdint.h>\n%s\n' "$2" >"$work/tree/$1"
}

# Includes that each folder may make.
kept=(
  'effects/burst.cpp|#include "display/blocks.h"'
  'effects/fade.cpp|#include "show/runtime.h"'
  'show/driver.cpp|#include "effects/wipes.h"'
  'host/window/window_player.cpp|#include "host/cli/options.h"'
  'tests/test_anything.cpp|#include "show/driver.h"'
)
for c in "${kept[@]}"; do
  IFS='|' read -r file line <<<"$c"
  one_file_tree "$file" "$line"
  check "$file with $line keeps the rules" "$check" "$work/tree" "$rules"
done

# Each break: a file, the line it includes, and what the check must say.
broken=(
  'effects/burst.cpp|#include "host/window/window_player.h"|effects/burst.cpp:3:'
  'display/blocks.cpp|#include "show/runtime.h"|display/blocks.cpp:3:'
  'logo/load_logo.cpp|#include "effects/wipes.h"|logo/load_logo.cpp:3:'
  'show/runtime.cpp|#include "show/driver.h"|show/runtime.cpp:3:'
  'effects/fade.cpp|#include <cmath>|<cmath>'
  'vpc/machine.cpp|#include "show/driver.h"|vpc/machine.cpp:3:'
  'host/window/window_player.cpp|#include "effects/burst.h"|host/window/window_player.cpp:3:'
  'host/session/session.cpp|#include "host/record/trace.h"|host/session/session.cpp:3:'
)
refused() {  # refused EXPECTED: the check fails on the tree and says EXPECTED
  local said
  said=$("$check" "$work/tree" "$rules" 2>&1) && return 1
  [[ $said == *"$1"* ]]
}
for c in "${broken[@]}"; do
  IFS='|' read -r file line expect <<<"$c"
  one_file_tree "$file" "$line"
  check "$file with $line is refused" refused "$expect"
done
checks_done
