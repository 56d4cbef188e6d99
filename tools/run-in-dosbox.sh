#!/usr/bin/env bash
# Plays LOADER.COM in DOSBox from a drive of its own, with a configuration
# of its own beside it: cycles that keep the show's pace (in the normal
# core it keeps it down to about 6,500, bench/dosbox_cycles.sh; 10,000
# leaves room), the 4:3 of a VGA monitor (aspect correction: 640 x 480,
# not 640 x 400) and no sound, so that DOSBox reads and writes nothing in
# the home folder. When the program ends, its closing text stays on the
# screen under DOS's "Press any key to continue" and DOSBox closes at a key;
# with --exit it closes as soon as the program ends.
# Without a display, or when DOSBox cannot open its window, it fails with
# one line.
# Installed, it is the command loader-dos, which plays the LOADER.COM
# installed beside it (../share/loader/ from its own folder) when it is
# given none.
# Usage: run-in-dosbox.sh [--exit] [LOADER.COM]
set -euo pipefail
name=$(basename "$0")
fail() {
  echo "$name: $*" >&2
  exit 1
}
# After the program: DOS's own pause, so that the closing text can be read,
# then DOSBox ends (with --exit at once).
after='pause'
if [ "${1:-}" = --exit ]; then
  after=''
  shift
fi
case "${1:-}" in
  -h | --help)
    echo "Usage: $name [--exit] [LOADER.COM]"
    echo "Plays LOADER.COM (by default the one installed with the loader) in DOSBox, at the show's pace"
    echo "and 4:3; --exit closes DOSBox when the program ends, instead of at a key."
    exit 0
    ;;
esac
[ $# -le 1 ] || fail "usage: $name [--exit] [LOADER.COM]"
program=${1:-$(dirname "$0")/../share/loader/LOADER.COM}
[ -f "$program" ] || fail "no program $program"
command -v dosbox >/dev/null ||
  fail "dosbox is not installed (Debian's package dosbox; in the source tree tools/install-deps.sh dos installs it)"
# DOSBox's SDL opens its window on X only; left to itself without one, it
# would draw in the terminal and wait there.
if [ -z "${SDL_VIDEODRIVER:-}" ]; then
  [ -n "${DISPLAY:-}" ] || fail "no display for DOSBox's window (DISPLAY is not set)"
  export SDL_VIDEODRIVER=x11
fi
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp "$program" "$drive/LOADER.COM"
cat > "$drive/dosbox.conf" <<CONF
[sdl]
output=surface
[render]
aspect=true
[cpu]
core=normal
cycles=fixed 10000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[midi]
mpu401=none
mididevice=none
[autoexec]
mount c "$drive"
c:
LOADER.COM
$after
exit
CONF
# The show is silent: no sound server is asked for (it would leave its
# cookie in the home folder).
SDL_AUDIODRIVER=dummy dosbox -conf "$drive/dosbox.conf" >"$drive/dosbox.log" 2>&1 || true
# DOSBox exits with 0 even when it could not start.
if reason=$(grep -m 1 '^Exit to error: ' "$drive/dosbox.log"); then
  fail "DOSBox could not open its window: ${reason#Exit to error: }"
fi
