#!/bin/sh
# Fails when the show's library needs anything from outside besides the PC
# interface (namespace pc) and memcpy, memmove, memset, memcmp. Sanitizer
# hooks are let through in sanitizer builds, and so, in a build with
# UndefinedBehaviorSanitizer (one that needs its handlers), is the C++ ABI's
# vtable for function types: clang's function check puts each function's
# type information before it, which refers to that vtable. It is the
# sanitizer's, not the show's, which has no RTTI.
set -eu
lib=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm --defined-only "$lib" | awk 'NF == 3 { print $3 }' | sort -u >"$tmp/defined"
nm -u "$lib" | awk 'NF >= 2 { print $NF }' | sort -u >"$tmp/needed"
sanitizer_only=
if grep -q '^__ubsan_' "$tmp/needed"; then sanitizer_only='|_ZTVN10__cxxabiv120__function_type_infoE$'; fi
bad=$(comm -23 "$tmp/needed" "$tmp/defined" |
  grep -v -E "^(_ZN2pc|memcpy\$|memmove\$|memset\$|memcmp\$|__asan_|__ubsan_|__sanitizer_$sanitizer_only)" || true)
if [ -n "$bad" ]; then
  echo "the show's library needs symbols that a freestanding build cannot have:" >&2
  printf '  %s\n' $bad >&2
  exit 1
fi
