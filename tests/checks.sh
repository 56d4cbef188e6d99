# shellcheck shell=bash
# What the shell tests share, sourced by them: check NAME CONDITION...
# runs the condition and prints ok or FAIL with the name; checks_done
# prints the tally and fails when any check did.
passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; passed=$((passed + 1)); else echo "FAIL: $name"; failed=$((failed + 1)); fi
}
checks_done() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
# eventually SECONDS COMMAND...: runs the command every tenth of a second
# until it succeeds; false when it has not within SECONDS, a bound that
# only a hang should reach.
eventually() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
