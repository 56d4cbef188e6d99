#!/usr/bin/env bash
# Installs the Debian packages that a goal of the Makefile needs, when any
# are missing: with apt-get when run as root, otherwise it prints the exact
# apt-get line to run and stops. The browser tests' npm packages come from
# their lock file.
set -euo pipefail

# dpkg-dev: the hardening flags of every build (dpkg-buildflags), and the
# web build's unpacking of Debian's giflib sources (tools/giflib-source.sh).
build=(cmake g++ make pkg-config libpng-dev zlib1g-dev libsdl2-dev libx11-dev console-setup-linux
  libavcodec-dev libavformat-dev libavutil-dev libgif-dev libchafa-dev libncurses-dev help2man dpkg-dev)
# CPack's Debian generator reads the binaries' kind with file(1).
package=(file)
checks=(desktop-file-utils appstream shared-mime-info lintian clang-format shellcheck)
web=(emscripten node-acorn nodejs)
# The browser tests' own packages come from npm's registry, by their lock
# file. Debian's npm is asked for only where no npm is there: a Node.js
# from elsewhere brings its own, and conflicts with Debian's.
browser=(chromium)
command -v npm >/dev/null || browser+=(npm)
fuzz=(clang-14 libclang-rt-14-dev)
declare -A goals=(
  [run]="${build[*]}"
  [web]="${build[*]} ${web[*]}"
  [test]="${build[*]} ${web[*]} ${fuzz[*]} ${package[*]} ${checks[*]} ${browser[*]} libgtest-dev xvfb x11-utils dosbox tmux procps"
  [fuzz]="${build[*]} ${fuzz[*]} libgtest-dev"
  [dos]="${build[*]} dosbox"
  [package]="${build[*]} ${package[*]}"
  [bench]="${build[*]} ${web[*]} ${browser[*]} libbenchmark-dev xvfb x11-utils time dosbox tmux procps"
)

goal=${1:-run}
[[ -n ${goals[$goal]+set} ]] || { echo "install-deps: unknown goal '$goal'" >&2; exit 2; }

missing=()
for package in ${goals[$goal]}; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

npm_packages() {
  [[ $goal == test || $goal == bench ]] || return 0
  command -v npm >/dev/null || { echo "install-deps: the browser tests need Node.js and npm" >&2; exit 1; }
  local folder=tests/web
  local installed=$folder/node_modules/.package-lock.json
  if [[ ! -e $installed || $folder/package-lock.json -nt $installed ]]; then
    npm ci --prefix "$folder" --no-audit --no-fund
  fi
}

if [[ ${#missing[@]} -eq 0 ]]; then
  npm_packages
  exit 0
fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages. Run: sudo apt-get update && sudo $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
$line
npm_packages
