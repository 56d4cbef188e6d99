#!/usr/bin/env bash
# The Debian package that `make package` built: its contents are the
# installed layout under /usr, its dependencies came from the libraries it
# links and apt-get would install it with them, lintian finds no error in it
# (its warnings are listed), and the command unpacked from it plays a
# keyless run with the golden trace and opens a module.
# Usage: deb_test.sh PACKAGE.deb SOURCE
set -uo pipefail
deb=$1
source=$2
root=$(mktemp -d /tmp/loader-deb-XXXXXX)
trap 'rm -rf "$root"' EXIT
source "$(dirname "$0")/checks.sh"

contents=$(dpkg --contents "$deb" | awk '{print $NF}')
app=org.tavisk.loader
expected=(./usr/bin/loader ./usr/lib/loader/loader-window.so ./usr/lib/loader/loader-terminal.so
  ./usr/lib/loader/loader-mp4.so ./usr/share/man/man1/loader.1.gz "./usr/share/applications/$app.desktop"
  "./usr/share/metainfo/$app.metainfo.xml" ./usr/share/bash-completion/completions/loader
  ./usr/share/doc/loader/copyright ./usr/share/doc/loader/changelog.gz ./usr/share/doc/loader/LICENSE.font)
missing=()
for file in "${expected[@]}"; do grep -q -x -F -- "$file" <<<"$contents" || missing+=("$file"); done
check "dpkg --contents lists the installed layout under /usr" test ${#missing[@]} -eq 0
[[ ${#missing[@]} -eq 0 ]] || echo "    missing: ${missing[*]}"
depends=$(dpkg-deb --field "$deb" Depends)
check "its dependencies come from the linked libraries: $depends" \
  bash -c '[[ $1 == *libsdl2* && $1 == *libpng16* && $1 == *libavcodec* && $1 == *libchafa* ]]' - "$depends"

# What apt would do with it here: install it, its dependencies satisfied;
# as a reinstall, so that a machine that already holds this version (where
# apt would otherwise have nothing to do) is asked the same.
check "apt-get would install it, its dependencies met" \
  bash -c 'apt-get install --simulate --reinstall "$1" 2>&1 | grep -q "^Inst loader "' - "$(realpath "$deb")"

# lintian refuses to run as root without this; what it says is the point.
report=$(lintian --allow-root --no-tag-display-limit "$deb" 2>&1)
check "lintian finds no error" bash -c '! grep -q "^E:" <<<"$1"' - "$report"
grep -E '^[WE]:' <<<"$report" | sed 's/^/    lintian: /'

dpkg-deb -x "$deb" "$root"
check "the unpacked command plays the golden keyless run" bash -c \
  '"$1/usr/bin/loader" --headless --clock 12:34:56.78 --trace "$1/keyless.trace" >/dev/null &&
   cmp "$1/keyless.trace" "$2/tests/golden/keyless.trace"' - "$root" "$source"
check "the unpacked command opens its MP4 module" \
  "$root/usr/bin/loader" --headless --clock 12:34:56.78 --keys 0:esc --record "$root/show.mp4" --crf 51 --record-scale 1

finish
