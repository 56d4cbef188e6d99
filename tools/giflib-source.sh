#!/usr/bin/env bash
# Unpacks Debian's source package of giflib into DEST, with Debian's patches
# applied: the version that the installed libgif-dev was built from, so that
# the web page's program, which compiles the encoder's C files into itself
# (emscripten has no giflib of its own here), writes GIFs with the very
# library that the command links. Only the package's sources are fetched,
# with Debian's own client and a configuration of its own under DEST's
# folder: the machine's apt set-up is left as it is. Nothing is done when
# DEST holds them already.
# Usage: tools/giflib-source.sh DEST
set -euo pipefail

dest=${1:?usage: giflib-source.sh DEST}
[[ -e $dest/egif_lib.c ]] && exit 0
version=$(dpkg-query -W -f='${source:Version}' libgif-dev 2>/dev/null) ||
  { echo "giflib-source: libgif-dev is not installed (tools/install-deps.sh web installs it)" >&2; exit 1; }

mkdir -p "$(dirname "$dest")"
work=$(mktemp -d "${dest%/}.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/parts" "$work/archives/partial"

# The machine's Debian archives, as source archives.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -e $list ]] || continue
  grep -E '^deb +(\[[^]]*\] +)?[a-z]+://[^ ]*debian' "$list" | sed 's/^deb /deb-src /' >>"$work/parts/debian.list" || true
done
n=0
for sources in /etc/apt/sources.list.d/*.sources; do
  [[ -e $sources ]] || continue
  grep -q 'debian' "$sources" || continue
  n=$((n + 1))
  sed -E 's/^Types:.*/Types: deb-src/' "$sources" >"$work/parts/debian$n.sources"
done

apt=(apt-get -q -o "Dir::Etc::SourceList=$work/parts/none.list" -o "Dir::Etc::SourceParts=$work/parts"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache::Archives=$work/archives" -o "APT::Sandbox::User=root")
"${apt[@]}" update >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; exit 1; }
(cd "$work" && "${apt[@]}" source --download-only "giflib=$version" >"$work/source.log" 2>&1) ||
  { cat "$work/source.log" >&2; exit 1; }
dpkg-source --no-check -x "$work"/giflib_*.dsc "$work/giflib" >/dev/null
rm -rf "$dest"
mv "$work/giflib" "$dest"
echo "giflib-source: Debian's giflib $version in $dest"
