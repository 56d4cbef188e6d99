#!/usr/bin/env bash
# Two builds of one source, in two places, give the same bytes: the source
# is copied to two folders of different paths, built in a build folder
# inside one copy and outside the other, and the command, its modules and
# LOADER.COM must have the same SHA-256 in both, and hold neither path;
# so must the Debian packages that `make package` makes of each, dated by
# the source's last commit as the Makefile dates them.
# Usage: reproducible_build.sh SOURCE WORK (WORK is made afresh)
set -euo pipefail
source=$(cd "$1" && pwd)
work=$2
jobs=${JOBS:-4}
started=$SECONDS
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The files of the source as git has them (tracked, and new ones not
# ignored), so that nothing built in it comes along; outside a git work
# tree, all but the build's and the page's outputs.
copy() {
  mkdir -p "$2"
  if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$2")
  else
    (cd "$1" && find . \( -path ./build -o -path ./web/dist -o -name node_modules \) -prune -o -type f -print0 |
      xargs -0 cp --parents -t "$2")
  fi
}
one=$work/one/loader
two=$work/second-place/src/loader-copy
copy "$source" "$one"
copy "$source" "$two"
builds=("$one/build/release" "$work/elsewhere/build-two")
sources=("$one" "$two")
for i in 0 1; do
  cmake -S "${sources[$i]}" -B "${builds[$i]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    >"$work/configure-$i.log" 2>&1 || { cat "$work/configure-$i.log" >&2; exit 1; }
  cmake --build "${builds[$i]}" -j "$jobs" >"$work/build-$i.log" 2>&1 || { tail -40 "$work/build-$i.log" >&2; exit 1; }
done

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null || date -u +%s)}
for i in 0 1; do
  (cd "${builds[$i]}" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB) >"$work/package-$i.log" 2>&1 ||
    { tail -40 "$work/package-$i.log" >&2; exit 1; }
done
packages=()
for deb in "${builds[0]}"/*.deb; do packages+=("$(basename "$deb")"); done
[[ ${#packages[@]} -eq 2 ]] || { echo "reproducible build: not two packages: ${packages[*]}" >&2; exit 1; }

files=(loader loader-window.so loader-terminal.so loader-mp4.so loader-files.so "${packages[@]}")
[[ -e ${builds[0]}/LOADER.COM ]] && files+=(LOADER.COM)
failed=0
for file in "${files[@]}"; do
  first=$(sha256sum <"${builds[0]}/$file" | cut -d' ' -f1)
  second=$(sha256sum <"${builds[1]}/$file" | cut -d' ' -f1)
  if [[ $first != "$second" ]]; then
    echo "reproducible build: $file differs: $first against $second" >&2
    failed=1
  fi
  for place in "$work" "$source"; do
    if grep -q -F "$place" "${builds[0]}/$file" "${builds[1]}/$file"; then
      echo "reproducible build: $file holds the path $place" >&2
      failed=1
    fi
  done
done
[[ $failed == 0 ]] || exit 1
echo "reproducible build: ok in $((SECONDS - started)) s: ${files[*]} the same in both places"
rm -rf "$work"
