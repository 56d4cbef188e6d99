#!/usr/bin/env bash
# `cmake --install` into a staging folder puts every file where it belongs,
# and what it installed works: the installed command says its version and
# finds its modules in the installed layout, the desktop entry and the
# AppStream metainfo pass their validators, the manual page tells every
# option that --help does.
# Usage: install_test.sh BUILD VERSION
set -uo pipefail
build=$1
version=$2
stage=$(mktemp -d /tmp/loader-install-XXXXXX)
trap 'rm -rf "$stage"' EXIT
source "$(dirname "$0")/checks.sh"

cmake --install "$build" --prefix "$stage" >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
app=org.tavisk.loader
files=(bin/loader lib/loader/loader-window.so lib/loader/loader-terminal.so lib/loader/loader-mp4.so
  share/man/man1/loader.1.gz share/bash-completion/completions/loader
  "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml"
  share/doc/loader/LICENSE share/doc/loader/LICENSE.font share/doc/loader/copyright)
[[ -e $build/LOADER.COM ]] && files+=(share/loader/LOADER.COM)
icon_sizes=(16 32 48 64 128 256 512)
for size in "${icon_sizes[@]}"; do files+=("share/icons/hicolor/${size}x$size/apps/$app.png"); done
missing=()
for file in "${files[@]}"; do [[ -e $stage/$file ]] || missing+=("$file"); done
check "every file is installed under the prefix" test ${#missing[@]} -eq 0
[[ ${#missing[@]} -eq 0 ]] || echo "    missing: ${missing[*]}"

check "the installed loader --version says $version" \
  bash -c '[[ $("$1/bin/loader" --version | head -1) == "loader $2" ]]' - "$stage" "$version"
# An MP4 recording opens the MP4 module: from ../lib/loader, as installed.
check "the installed command finds its modules" \
  "$stage/bin/loader" --headless --clock 12:34:56.78 --keys 0:esc --record "$stage/show.mp4" --crf 51 --record-scale 1
# Each icon is a PNG of the size its folder says (IHDR's width and height).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
wrong=()
for size in "${icon_sizes[@]}"; do
  icon=$stage/share/icons/hicolor/${size}x$size/apps/$app.png
  [[ -e $icon && $(png_size "$icon") == "$size $size" ]] || wrong+=("${size}x$size")
done
check "every icon is the size of its folder" test ${#wrong[@]} -eq 0
[[ ${#wrong[@]} -eq 0 ]] || echo "    wrong: ${wrong[*]}"
check "the desktop entry names the icon" grep -q "^Icon=$app$" "$stage/share/applications/$app.desktop"
check "desktop-file-validate passes the desktop entry" desktop-file-validate "$stage/share/applications/$app.desktop"
check "appstreamcli validate passes the metainfo" appstreamcli validate --no-net "$stage/share/metainfo/$app.metainfo.xml"
check "the metainfo's release is $version" grep -q "<release version=\"$version\"" "$stage/share/metainfo/$app.metainfo.xml"

# The manual page, its roff hyphens read as hyphens, has every option that
# the installed --help lists.
manual=$(gzip -dc "$stage/share/man/man1/loader.1.gz" | sed 's/\\-/-/g')
options=$("$stage/bin/loader" --help | grep -oE '^  (-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+')
absent=()
for option in $options; do grep -q -F -- "$option" <<<"$manual" || absent+=("$option"); done
check "the manual page tells every option of --help ($(wc -w <<<"$options"))" test ${#absent[@]} -eq 0
[[ ${#absent[@]} -eq 0 ]] || echo "    not in the manual: ${absent[*]}"
check "the manual page is of version $version" grep -q "loader $version" <<<"$manual"

finish
