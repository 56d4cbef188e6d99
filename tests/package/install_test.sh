#!/usr/bin/env bash
# `cmake --install` into a staging folder puts every file where it belongs,
# and what it installed works: the installed command says its version and
# finds its modules in the installed layout, the desktop entry and the
# AppStream metainfo pass their validators, the manual page tells every
# option that --help does and names the folders it was installed under,
# the desktop entry opens a replay file of the MIME type installed with
# it, the user's defaults file is read (and a bad line refused naming it),
# and make uninstall's step takes it all away again.
# Usage: install_test.sh BUILD VERSION
set -uo pipefail
build=$1
version=$2
stage=$(mktemp -d /tmp/loader-install-XXXXXX)
# The build's manifest is the last install's: kept for a make uninstall of
# the user's own, and put back after the test's.
manifest=$build/install_manifest.txt
[[ -e $manifest ]] && cp "$manifest" "$stage.manifest"
restore() {
  if [[ -e $stage.manifest ]]; then mv "$stage.manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$stage" "$stage.log"
}
trap restore EXIT
source "$(dirname "$0")/checks.sh"

cmake --install "$build" --prefix "$stage" >"$stage.log" 2>&1 || { cat "$stage.log"; exit 1; }
app=org.tavisk.loader
files=(games/loader lib/loader/loader-window.so lib/loader/loader-terminal.so lib/loader/loader-files.so
  lib/loader/loader-mp4.so
  share/man/man6/loader.6.gz share/bash-completion/completions/loader
  "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" "share/mime/packages/$app.xml"
  share/doc/loader/copyright share/doc/loader/changelog.Debian.gz share/doc/loader/README.md)
if [[ -e $build/LOADER.COM ]]; then files+=(share/loader/LOADER.COM games/loader-dos share/man/man6/loader-dos.6.gz); fi
icon_sizes=(16 32 48 64 128 256 512)
for size in "${icon_sizes[@]}"; do files+=("share/icons/hicolor/${size}x$size/apps/$app.png"); done
missing=()
for file in "${files[@]}"; do [[ -e $stage/$file ]] || missing+=("$file"); done
check "every file is installed under the prefix" test ${#missing[@]} -eq 0
[[ ${#missing[@]} -eq 0 ]] || echo "    missing: ${missing[*]}"

# Each run of the installed command reads the test's own defaults, none
# unless a check writes them.
export XDG_CONFIG_HOME=$stage/config
loader=$stage/games/loader
check "the installed loader --version says $version" \
  bash -c '[[ $("$1" --version | head -1) == "loader $2" ]]' - "$loader" "$version"
# An MP4 recording opens the MP4 module: from ../lib/loader, as installed.
check "the installed command finds its modules" \
  "$loader" --headless --clock 12:34:56.78 --keys 0:esc --record "$stage/show.mp4" --crf 51 --record-scale 1
# A GIF and a trace open the file writers' module, from ../lib/loader too.
check "the installed command records a GIF and a trace" \
  "$loader" --headless --clock 12:34:56.78 --keys 0:esc --record "$stage/show.gif" --record-scale 1 \
  --trace "$stage/show.trace"
# Each icon is a PNG of the size its folder says (IHDR's width and height).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
wrong=()
for size in "${icon_sizes[@]}"; do
  icon=$stage/share/icons/hicolor/${size}x$size/apps/$app.png
  [[ -e $icon && $(png_size "$icon") == "$size $size" ]] || wrong+=("${size}x$size")
done
check "every icon is the size of its folder" test ${#wrong[@]} -eq 0
[[ ${#wrong[@]} -eq 0 ]] || echo "    wrong: ${wrong[*]}"
desktop=$stage/share/applications/$app.desktop
check "the desktop entry names the icon" grep -q "^Icon=$app$" "$desktop"
check "the desktop entry's name is more than the program's" \
  bash -c '[[ $(grep "^Name=" "$1") == Name=Loader\ ?* ]]' - "$desktop"
check "desktop-file-validate passes the desktop entry" desktop-file-validate "$desktop"
metainfo=$stage/share/metainfo/$app.metainfo.xml
check "appstreamcli validate --strict --pedantic passes the metainfo" \
  appstreamcli validate --strict --pedantic --no-net "$metainfo"
check "the metainfo's release is $version" grep -q "<release version=\"$version\"" "$metainfo"
check "the metainfo has a home page and screenshots" \
  bash -c 'grep -q "<url type=\"homepage\">https://" "$1" && grep -q "<screenshot type=\"default\">" "$1"' - "$metainfo"

# The manual page, its roff hyphens read as hyphens, has every option that
# the installed --help lists, and the sections --help has not.
manual=$(gzip -dc "$stage/share/man/man6/loader.6.gz" | sed 's/\\-/-/g')
options=$("$loader" --help | grep -oE '^  (-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+')
absent=()
for option in $options; do grep -q -F -- "$option" <<<"$manual" || absent+=("$option"); done
check "the manual page tells every option of --help ($(wc -w <<<"$options"))" test ${#absent[@]} -eq 0
[[ ${#absent[@]} -eq 0 ]] || echo "    not in the manual: ${absent[*]}"
check "the manual page is of version $version" grep -q "loader $version" <<<"$manual"
for section in EXAMPLES CONFIGURATION FILES "SEE ALSO"; do
  check "the manual page has $section" grep -q "^\.SH \"\?$section\"\?$" <<<"$manual"
done
check "the manual's FILES names LOADER.COM under the prefix" grep -q -F "$stage/share/loader/LOADER.COM" <<<"$manual"
check "the manual's SEE ALSO names the documents under the prefix, not /usr's" \
  bash -c 'grep -q -F "$2/share/doc/loader/" <<<"$1" && ! grep -q -F "/usr/share/doc" <<<"$1"' - "$manual" "$stage"
check "the manual names loader-dos" grep -q "loader-dos" <<<"$manual"

# The MIME type of replay files, as the desktop's database reads it (the
# database made here from the installed package file): a *.replay, and
# a file whose text starts with the replay's version line.
mime=$stage/mime-database
mkdir -p "$mime/packages"
cp "$stage/share/mime/packages/$app.xml" "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1
check "the MIME database knows application/x-loader-replay" test -e "$mime/application/x-loader-replay.xml"
check "the MIME type is *.replay" grep -q -F ':application/x-loader-replay:*.replay' "$mime/globs2"
check "the MIME type is a file starting 'loader replay '" grep -a -q -F 'loader replay ' "$mime/magic"
check "the desktop entry opens that MIME type" grep -q '^MimeType=application/x-loader-replay;$' "$desktop"

# A replay file opened as the desktop entry opens it: its Exec line with
# %f the file. Without a display or a terminal the run is headless; the
# replay's Ctrl-Break at image 300 is the exit code 255 and the keys the
# trace, the same as --replay's.
"$loader" --headless --clock 01:02:03.04 --keys 120:enter,300:break --save-replay "$stage/run.replay" \
  >/dev/null 2>&1
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
check "the desktop entry's Exec takes the file: $exec_line" test "$exec_line" = "loader %f"
read -r -a opened <<<"${exec_line/\%f/$stage/run.replay}"
opened[0]=$loader
env -u DISPLAY -u WAYLAND_DISPLAY "${opened[@]}" </dev/null >"$stage/opened.out" 2>"$stage/opened.err"
code=$?
check "the opened replay plays its run: exit 255 after its break ($code)" test "$code" -eq 255
check "the opened replay says it ran headless, in one line" \
  bash -c '[[ $(wc -l <"$1") -eq 1 ]] && grep -q "running headless" "$1"' - "$stage/opened.err"
"$loader" --headless --replay "$stage/run.replay" --trace "$stage/replay.trace" >/dev/null 2>&1
"$loader" "$stage/run.replay" --headless --trace "$stage/alone.trace" >/dev/null 2>&1
check "a replay named alone plays as --replay does, image for image" cmp "$stage/replay.trace" "$stage/alone.trace"

# The user's defaults: each line's option as if given, the command line
# over it, and a bad line one error naming the file and the line.
mkdir -p "$XDG_CONFIG_HOME/loader"
config=$XDG_CONFIG_HOME/loader/loader.conf
printf '# little memory: the second frame is refused\nmemory = 100\n\nheadless\n' >"$config"
"$loader" --clock 12:34:56.78 >"$stage/config.out" 2>&1
code=$?
check "loader.conf's memory and headless are the run's defaults (exit $code, 203)" \
  bash -c '[[ $2 -eq 203 ]] && grep -q "Runtime error 203" "$1"' - "$stage/config.out" "$code"
check "the command line's --memory wins over loader.conf's" \
  "$loader" --memory 544 --clock 12:34:56.78 --keys 0:esc
printf 'memory 100\n--scale=2\nheadless\n' >"$config"
check "a window's default is no refusal of a headless run" "$loader" --memory 544 --keys 0:esc
bad_line() {  # bad_line TEXT LINE SAID
  printf '%b' "$1" >"$config"
  "$loader" --headless --keys 0:esc >"$stage/bad.out" 2>"$stage/bad.err"
  local code=$?
  [[ $code -eq 2 && ! -s $stage/bad.out && $(wc -l <"$stage/bad.err") -eq 1 ]] &&
    grep -q -F "loader: $config:$2: $3" "$stage/bad.err"
}
check "a mistyped name: one line naming the file and line 2" bad_line 'memory 100\nscal 2\n' 2 \
  "unknown option 'scal' (did you mean scale?)"
check "a bad value: one line naming the file and line 3" bad_line '# x\n\nscale 99\n' 3 "bad --scale value '99'"
check "a flag with a value: one line naming the file" bad_line 'fullscreen yes\n' 1 "option fullscreen takes no value"
check "one run's option: one line naming the file" bad_line 'record x.gif\n' 1 "record is one run's own"
check "XDG_CONFIG_HOME unset: ~/.config/loader/loader.conf" bash -c \
  'mkdir -p "$1/home/.config/loader" && echo "scale 0" >"$1/home/.config/loader/loader.conf" &&
   env -u XDG_CONFIG_HOME HOME="$1/home" "$2" --headless 2>&1 | grep -q -F "$1/home/.config/loader/loader.conf:1: bad --scale"' \
  - "$stage" "$loader"
rm -f "$config"

# loader-dos plays the installed LOADER.COM in DOSBox as make dos does:
# what it gives a stand-in dosbox is the installed program on a drive of
# its own, and the configuration's end; without dosbox, one line naming
# the Debian package.
if [[ -e $stage/games/loader-dos ]]; then
  mkdir -p "$stage/stub"
  cat >"$stage/stub/dosbox" <<'STUB'
#!/bin/sh
while [ $# -gt 0 ]; do
  if [ "$1" = -conf ]; then
    cp "$2" "$STUB_CONF"
    cp "$(dirname "$2")/LOADER.COM" "$STUB_COM"
  fi
  shift
done
STUB
  chmod +x "$stage/stub/dosbox"
  env PATH="$stage/stub:$PATH" STUB_CONF="$stage/dosbox.conf" STUB_COM="$stage/played.com" DISPLAY=:0 \
    HOME="$stage/home-dos" "$stage/games/loader-dos" --exit >/dev/null 2>&1 </dev/null
  check "loader-dos alone gives DOSBox the installed LOADER.COM" \
    cmp "$stage/played.com" "$stage/share/loader/LOADER.COM"
  check "loader-dos runs it and then ends DOSBox" \
    bash -c '[[ $(sed -n "/^LOADER.COM$/,\$p" "$1" | xargs) == "LOADER.COM exit" ]]' - "$stage/dosbox.conf"
  check "loader-dos --help says how to use it" bash -c '"$1" --help | grep -q "^Usage: loader-dos "' - \
    "$stage/games/loader-dos"
  # A PATH of every command here but dosbox.
  mkdir -p "$stage/no-dosbox"
  for command in /usr/bin/*; do [[ ${command##*/} == dosbox ]] || ln -s "$command" "$stage/no-dosbox/"; done
  env PATH="$stage/no-dosbox" DISPLAY=:0 "$stage/games/loader-dos" >"$stage/dos.out" 2>"$stage/dos.err" </dev/null
  code=$?
  check "without dosbox, loader-dos says so in one line (exit $code): $(cat "$stage/dos.err")" \
    bash -c '[[ $1 -eq 1 && $(wc -l <"$2") -eq 1 ]] && grep -q "^loader-dos: dosbox is not installed (Debian.s package dosbox" "$2"' \
    - "$code" "$stage/dos.err"
fi

# The uninstall step of make uninstall: every file the install put in
# place goes, and the loader's own folders with them.
cmake --build "$build" --target uninstall >"$stage.log" 2>&1 || cat "$stage.log"
left=()
for file in "${files[@]}"; do [[ -e $stage/$file ]] && left+=("$file"); done
check "make uninstall removes every installed file" test ${#left[@]} -eq 0
[[ ${#left[@]} -eq 0 ]] || echo "    left: ${left[*]}"
check "make uninstall removes the loader's own folders" \
  bash -c '! test -e "$1/lib/loader" -o -e "$1/share/loader" -o -e "$1/share/doc/loader" \
    -o -e "$1/share/doc/loader-mp4"' - "$stage"

finish
