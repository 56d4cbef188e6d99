#!/usr/bin/env bash
# Installs the Debian packages that a goal of the Makefile needs, when any
# are missing: with apt-get when run as root, otherwise it prints the exact
# apt-get line to run and stops.
set -euo pipefail

build=(cmake g++ make pkg-config libpng-dev zlib1g-dev libsdl2-dev console-setup-linux
  libavcodec-dev libavformat-dev libavutil-dev libgif-dev libchafa-dev)
declare -A goals=(
  [run]="${build[*]}"
  [test]="${build[*]} libgtest-dev xvfb libx11-dev dosbox tmux"
  [dos]="${build[*]} dosbox"
  [bench]="${build[*]} libbenchmark-dev xvfb time dosbox"
)

goal=${1:-run}
[[ -n ${goals[$goal]+set} ]] || { echo "install-deps: unknown goal '$goal'" >&2; exit 2; }

missing=()
for package in ${goals[$goal]}; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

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
