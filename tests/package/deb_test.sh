#!/usr/bin/env bash
# The Debian packages that `make package` built, loader and loader-mp4:
# their contents are the installed layout under /usr, split as Debian
# splits such programs (the MP4 recorder and FFmpeg apart, recommended);
# their dependencies came from the libraries each one links and apt-get
# would install them with them; they are hardened and call no ldconfig;
# lintian -EvIL +pedantic says nothing of them beyond what their overrides
# say is deliberate; and the command unpacked from them plays a keyless
# run with the golden trace, records an MP4 with loader-mp4 beside it and
# says in one line that it cannot without.
# Usage: deb_test.sh LOADER.deb LOADER-MP4.deb SOURCE
set -uo pipefail
deb=$1
mp4_deb=$2
source=$3
root=$(mktemp -d /tmp/loader-deb-XXXXXX)
trap 'rm -rf "$root"' EXIT
source "$(dirname "$0")/checks.sh"
# The runs read no defaults of the user's (none is in this folder).
export XDG_CONFIG_HOME=$root/config

contents() { dpkg --contents "$1" | awk '{print $NF}'; }
lacking() {  # lacking DEB FILE...: the files that the package does not hold
  local listed
  listed=$(contents "$1")
  shift
  for file in "$@"; do grep -q -x -F -- "$file" <<<"$listed" || echo "$file"; done
}
app=org.tavisk.loader
expected=(./usr/games/loader ./usr/games/loader-dos ./usr/lib/loader/loader-window.so
  ./usr/lib/loader/loader-terminal.so ./usr/lib/loader/loader-files.so ./usr/share/loader/LOADER.COM ./usr/share/man/man6/loader.6.gz
  ./usr/share/man/man6/loader-dos.6.gz "./usr/share/applications/$app.desktop"
  "./usr/share/metainfo/$app.metainfo.xml" "./usr/share/mime/packages/$app.xml"
  ./usr/share/bash-completion/completions/loader ./usr/share/doc/loader/copyright
  ./usr/share/doc/loader/changelog.Debian.gz)
missing=$(lacking "$deb" "${expected[@]}")
check "loader holds the installed layout under /usr" test -z "$missing"
[[ -z $missing ]] || echo "    missing: $missing"
missing=$(lacking "$mp4_deb" ./usr/lib/loader/loader-mp4.so ./usr/share/doc/loader-mp4/copyright \
  ./usr/share/doc/loader-mp4/changelog.Debian.gz)
check "loader-mp4 holds the MP4 module and its own copyright and changelog" test -z "$missing"
[[ -z $missing ]] || echo "    missing: $missing"
check "loader holds no MP4 module" bash -c '! grep -q "loader-mp4.so" <<<"$1"' - "$(contents "$deb")"

field() { dpkg-deb --field "$1" "$2"; }
depends=$(field "$deb" Depends)
check "loader's dependencies come from its libraries, FFmpeg's not among them: $depends" \
  bash -c '[[ $1 == *libsdl2* && $1 == *libpng16* && $1 == *libgif* && $1 == *libchafa* &&
             $1 != *libav* ]]' - "$depends"
mp4_depends=$(field "$mp4_deb" Depends)
version=$(field "$deb" Version)
check "loader-mp4 depends on FFmpeg's libraries and on this very loader: $mp4_depends" \
  bash -c '[[ $1 == "loader (= $2),"* && $1 == *libavcodec* && $1 == *libavformat* ]]' - "$mp4_depends" "$version"
check "loader recommends loader-mp4 and suggests dosbox" \
  bash -c '[[ $1 == loader-mp4 && $2 == dosbox ]]' - "$(field "$deb" Recommends)" "$(field "$deb" Suggests)"
check "both are in the games section, as the desktop entry's Game" \
  bash -c '[[ $1 == games && $2 == games ]]' - "$(field "$deb" Section)" "$(field "$mp4_deb" Section)"
check "the version has its Debian revision: $version" bash -c '[[ $1 =~ ^[0-9.]+-[0-9]+$ ]]' - "$version"
# No maintainer scripts: private modules are no system libraries for
# ldconfig.
for package in "$deb" "$mp4_deb"; do
  check "$(basename "$package") has no maintainer scripts" \
    bash -c '! dpkg-deb --ctrl-tarfile "$1" | tar -t | grep -q -E "(postinst|postrm|preinst|prerm|triggers)$"' - "$package"
done

# What apt would do with them here: install both, their dependencies
# satisfied; as a reinstall, so that a machine that already holds this
# version (where apt would otherwise have nothing to do) is asked the same.
check "apt-get would install them, their dependencies met" \
  bash -c 'apt-get install --simulate --reinstall "$1" "$2" 2>&1 | grep -q "^Inst loader-mp4 "' - \
  "$(realpath "$deb")" "$(realpath "$mp4_deb")"

# lintian refuses to run as root without this; what it says is the point:
# every tag it has, experimental, informational and pedantic ones too.
report=$(lintian --allow-root -EvIL +pedantic --tag-display-limit 0 "$deb" "$mp4_deb" 2>&1)
tags=$(grep -E '^[EWIPX]: ' <<<"$report")
check "lintian -EvIL +pedantic says nothing beyond the overrides" test -z "$tags"
[[ -z $tags ]] || sed 's/^/    lintian: /' <<<"$tags"
overridden=$(lintian --allow-root --show-overrides "$deb" "$mp4_deb" 2>&1 | grep '^O: ' | sort -u)
[[ -z $overridden ]] || sed 's/^/    deliberate: /' <<<"$overridden"

dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$mp4_deb" "$root/with-mp4"
dpkg-deb -x "$deb" "$root/with-mp4"
# Hardened as Debian builds: bound at start (BIND_NOW), read-only
# relocations, fortified functions.
for binary in usr/games/loader usr/lib/loader/loader-window.so usr/lib/loader/loader-terminal.so \
  usr/lib/loader/loader-files.so; do
  check "$binary is linked with -z relro -z now" \
    bash -c 'readelf -d "$1" | grep -q -E "\(FLAGS\).*BIND_NOW" && readelf -l "$1" | grep -q GNU_RELRO' - "$root/$binary"
done
check "the command calls fortified functions" bash -c 'readelf --dyn-syms -W "$1" | grep -q "__[a-z]*_chk@"' - \
  "$root/usr/games/loader"
# A plain run maps only the C++ runtime and the C library: the file
# writers' libraries come with their module, when a run writes a file.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd' '; }
check "the command itself needs none of libpng, zlib, giflib: $(needed "$root/usr/games/loader")" \
  bash -c '! grep -q -E "libpng|libz\.|libgif" <<<"$1"' - "$(needed "$root/usr/games/loader")"
check "loader-files.so needs libpng and giflib" \
  bash -c '[[ $1 == *libpng16* && $1 == *libgif* ]]' - \
  "$(needed "$root/usr/lib/loader/loader-files.so")"
check "the unpacked command writes a shot" \
  "$root/usr/games/loader" --headless --clock 12:34:56.78 --keys 0:esc --shot "1:$root/shot.png"
check "the unpacked command plays the golden keyless run" bash -c \
  '"$1/usr/games/loader" --headless --clock 12:34:56.78 --trace "$1/keyless.trace" >/dev/null &&
   cmp "$1/keyless.trace" "$2/tests/golden/keyless.trace"' - "$root" "$source"
check "with loader-mp4 beside it, the unpacked command records an MP4" \
  "$root/with-mp4/usr/games/loader" --headless --clock 12:34:56.78 --keys 0:esc --record "$root/show.mp4" \
  --crf 51 --record-scale 1
"$root/usr/games/loader" --headless --keys 0:esc --record "$root/alone.mp4" >"$root/alone.out" 2>"$root/alone.err"
code=$?
check "without loader-mp4, an MP4 is refused in one line naming the module (exit $code)" \
  bash -c '[[ $2 -eq 2 && $(wc -l <"$1") -eq 1 ]] && grep -q "loader-mp4.so" "$1"' - "$root/alone.err" "$code"
check "without loader-mp4, a GIF is recorded" \
  "$root/usr/games/loader" --headless --keys 0:esc --record "$root/alone.gif" --record-scale 1

finish
