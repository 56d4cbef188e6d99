#!/usr/bin/env bash
# The default configure and build with clang++ instead of g++: the command,
# its modules and LOADER.COM (when this clang can target 16-bit real mode),
# without the tests; then a keyless run, whose trace must be the golden one.
# Then the same with the sanitizers (in BUILD-sanitize), whose show must
# pass the freestanding check too, and whose keyless run gives the golden
# trace with no sanitizer's report.
# Usage: clang_build.sh SOURCE BUILD
set -euo pipefail
source=$(cd "$1" && pwd)
build=$2
jobs=${JOBS:-4}
clang=$(command -v clang++ clang++-19 clang++-16 clang++-15 clang++-14 | head -1 || true)
[[ -n $clang ]] || { echo "clang build: no clang++ on this machine" >&2; exit 1; }

started=$SECONDS
cmake -S "$source" -B "$build" -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs" >"$build.build.log" 2>&1 || { tail -40 "$build.build.log" >&2; exit 1; }

"$build/loader" --version | head -1
"$build/loader" --headless --clock 12:34:56.78 --trace "$build/keyless.trace" >/dev/null
cmp "$build/keyless.trace" "$source/tests/golden/keyless.trace"
if [[ -e $build/LOADER.COM ]]; then
  dos="and LOADER.COM ($(stat -c %s "$build/LOADER.COM") bytes)"
else
  dos="(this clang cannot target DOS: $(grep -m1 'LOADER.COM is not built' "$build.configure.log" || echo 'no LOADER.COM'))"
fi
sanitized=$build-sanitize
cmake -S "$source" -B "$sanitized" -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=Debug -DLOADER_SANITIZE=ON \
  -DBUILD_TESTING=OFF >"$sanitized.configure.log" 2>&1 || { cat "$sanitized.configure.log" >&2; exit 1; }
cmake --build "$sanitized" -j "$jobs" >"$sanitized.build.log" 2>&1 || { tail -40 "$sanitized.build.log" >&2; exit 1; }
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1 \
  "$sanitized/loader" --headless --clock 12:34:56.78 --trace "$sanitized/keyless.trace" >/dev/null
cmp "$sanitized/keyless.trace" "$source/tests/golden/keyless.trace"

echo "clang build: ok in $((SECONDS - started)) s: the command, its modules $dos; the keyless trace is the golden one, also with the sanitizers"
