#!/usr/bin/env bash
# The window, the terminal player and the MP4 recorder are each optional:
# configured without its library, each part turns itself off with one
# line; each LOADER_... switch leaves out its module alone; and a build
# with none of them plays headless, records GIF and PNG, says in one line
# that a part it was asked for was not built, and packages into a loader
# that depends on none of their libraries.
# Usage: optional_parts_test.sh SOURCE WORK (WORK is made afresh)
set -uo pipefail
source=$(cd "$1" && pwd)
work=$2
jobs=${JOBS:-4}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/checks.sh"

configure() {  # configure FOLDER ARGUMENTS...: configured, its output in FOLDER.log
  local folder=$1
  shift
  cmake -S "$source" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF "$@" >"$folder.log" 2>&1
}
# The modules that a configured build would make, by their targets.
modules_of() { cmake --build "$1" --target help 2>/dev/null | grep -o -E 'loader-(window|terminal|mp4)' | sort -u | xargs; }
# What the command is compiled with, as its compile definitions say.
built_with() { grep -o -E 'LOADER_WITH_[A-Z0-9]+=[01]' "$1/compile_commands.json" | sort -u | xargs; }

# Each library hidden: SDL 2 from find_package, libchafa and FFmpeg's
# libraries from a pkg-config that says they are not there.
mkdir -p "$work/bin"
cat >"$work/bin/pkg-config" <<'WRAPPER'
#!/bin/sh
for argument in "$@"; do
  case "$argument" in chafa* | libavcodec* | libavformat* | libavutil*) exit 1 ;; esac
done
exec /usr/bin/pkg-config "$@"
WRAPPER
chmod +x "$work/bin/pkg-config"
configure "$work/hidden" -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DPKG_CONFIG_EXECUTABLE="$work/bin/pkg-config"
code=$?
check "configured without SDL 2, libchafa and FFmpeg, the configure step goes on ($code)" test "$code" -eq 0
for part in "the window" "the terminal player" "the MP4 recorder"; do
  check "it says in one line that $part is not built" \
    test "$(grep -c -F -- "$part is not built" "$work/hidden.log")" -eq 1
done
check "it makes none of the modules" test -z "$(modules_of "$work/hidden")"

# Each switch alone.
for case in "WINDOW|loader-mp4 loader-terminal" "TERMINAL|loader-mp4 loader-window" \
  "MP4|loader-terminal loader-window"; do
  IFS='|' read -r part modules <<<"$case"
  configure "$work/no-$part" "-DLOADER_$part=OFF"
  check "LOADER_$part=OFF: the modules $modules" test "$(modules_of "$work/no-$part")" = "$modules"
  check "LOADER_$part=OFF: the command is told LOADER_WITH_$part=0" \
    bash -c '[[ " $1 " == *" LOADER_WITH_$2=0 "* && $(wc -w <<<"$1") -eq 3 ]]' - "$(built_with "$work/no-$part")" "$part"
done

# Without the MP4 recorder alone: the window's Ctrl+F12 cannot be told to
# record an MP4 (and records a GIF by default, so that an MP4's own
# options are refused rather than left unused).
if cmake --build "$work/no-MP4" -j "$jobs" --target loader >"$work/no-MP4-build.log" 2>&1; then
  for given in "--record-format mp4|needs the MP4 recorder" "--crf 20|--crf needs an MP4 recording"; do
    IFS='|' read -r option said <<<"$given"
    # shellcheck disable=SC2086 # the option and its value, two words
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" "$work/no-MP4/loader" $option \
      >"$work/out" 2>"$work/err" </dev/null
    code=$?
    check "LOADER_MP4=OFF: $option is refused in one line (exit $code): $(head -1 "$work/err")" \
      bash -c '[[ $1 -eq 2 && $(wc -l <"$2") -eq 1 ]] && grep -q -e "$3" "$2"' - "$code" "$work/err" "$said"
  done
else
  check "LOADER_MP4=OFF: the command builds" false
fi

# With none of them: built and run.
build=$work/none
configure "$build" -DLOADER_WINDOW=OFF -DLOADER_TERMINAL=OFF -DLOADER_MP4=OFF &&
  cmake --build "$build" -j "$jobs" >"$build-build.log" 2>&1
code=$?
check "a build with none of the parts builds ($code)" test "$code" -eq 0
[[ $code -eq 0 ]] || { tail -30 "$build-build.log"; finish; exit 1; }
loader=$build/loader
check "it has no module but its file writers' (loader-files.so)" \
  bash -c '[[ $(cd "$1" && echo loader-*.so) == loader-files.so ]]' - "$build"
check "it plays the golden keyless run headless" bash -c \
  '"$1" --headless --clock 12:34:56.78 --trace "$2/keyless.trace" >/dev/null &&
   cmp "$2/keyless.trace" "$3/tests/golden/keyless.trace"' - "$loader" "$work" "$source"
check "it records a GIF" "$loader" --headless --keys 0:esc --record "$work/show.gif" --record-scale 1
check "it records a PNG sequence" bash -c \
  '"$1" --headless --keys 0:esc --record "$2/frame%d.png" --record-scale 1 && test -s "$2/frame1.png"' - "$loader" "$work"

# A run asking for what is not there: one line, exit 2, nothing on
# standard output, nothing written. DISPLAY is set, so that the window
# would be tried if it were there.
refused() {  # refused NAME SAID ARGUMENTS...
  local name=$1 said=$2
  shift 2
  env DISPLAY=:0 XDG_CONFIG_HOME="$work/config" "$loader" "$@" >"$work/out" 2>"$work/err" </dev/null
  local code=$?
  check "$name: exit 2 ($code), one line: $(head -1 "$work/err")" \
    bash -c '[[ $1 -eq 2 && ! -s $2 && $(wc -l <"$3") -eq 1 ]] && grep -q -F -- "$4" "$3"' - \
    "$code" "$work/out" "$work/err" "$said"
}
refused "an MP4" "--record '$work/x.mp4' needs the MP4 recorder, and this loader was built without it" \
  --headless --record "$work/x.mp4"
check "the refused MP4 is not written" test ! -e "$work/x.mp4"
refused "--terminal" "--terminal needs the terminal player; this loader was built without it" --terminal
refused "a window's option" "--scale needs the window; this loader was built without it" --scale 2
env DISPLAY=:0 XDG_CONFIG_HOME="$work/config" "$loader" --keys 0:esc >"$work/out" 2>"$work/err" </dev/null
code=$?
check "a plain run plays headless (exit $code), saying so in one line: $(cat "$work/err")" bash -c \
  '[[ $1 -eq 0 && $(cat "$2") == "loader: this loader was built without the window; running headless" ]] &&
   grep -q "Enjoy" "$3"' - "$code" "$work/err" "$work/out"

# Its package: the command alone, needing none of the parts' libraries.
(cd "$build" && SOURCE_DATE_EPOCH=0 cpack -G DEB) >"$build-package.log" 2>&1
debs=("$build"/*.deb)
check "it packages into one package, loader: ${debs[*]##*/}" \
  bash -c '[[ $# -eq 1 && $(basename "$1") == loader_*.deb ]]' - "${debs[@]}"
depends=$(dpkg-deb --field "${debs[0]}" Depends 2>/dev/null)
check "which depends on none of SDL, libchafa and FFmpeg: $depends" \
  bash -c '[[ -n $1 && $1 == *libpng16* && $1 != *libsdl* && $1 != *chafa* && $1 != *libav* ]]' - "$depends"

finish
