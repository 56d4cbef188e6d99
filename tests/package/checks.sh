# shellcheck shell=bash
# What the package tests share, sourced: check WHAT COMMAND... runs the
# command and prints one line, ok or FAILED with what it said; finish
# prints the count and fails when a check did.
passed=0 failed=0
check() {
  local what=$1
  shift
  local output
  if output=$("$@" 2>&1); then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    [[ -n $output ]] && sed 's/^/    /' <<<"$output"
    failed=$((failed + 1))
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  [[ $failed -eq 0 ]]
}
