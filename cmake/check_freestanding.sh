#!/bin/sh
# Fails when the show's library needs anything from outside besides the PC
# interface (namespace pc) and memcpy, memmove, memset, memcmp. Sanitizer
# hooks are let through in sanitizer builds.
set -eu
lib=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm --defined-only "$lib" | awk 'NF == 3 { print $3 }' | sort -u >"$tmp/defined"
nm -u "$lib" | awk 'NF >= 2 { print $NF }' | sort -u >"$tmp/needed"
bad=$(comm -23 "$tmp/needed" "$tmp/defined" |
  grep -v -E '^(_ZN2pc|memcpy$|memmove$|memset$|memcmp$|__asan_|__ubsan_|__sanitizer_)' || true)
if [ -n "$bad" ]; then
  echo "the show's library needs symbols that a freestanding build cannot have:" >&2
  printf '  %s\n' $bad >&2
  exit 1
fi
