# shellcheck shell=bash
# Sourced by the DOS tests: a drive of the test's own, and DOSBox run on it
# from a batch file, without a window or sound. The drive is removed when
# the test's shell exits.
if ! command -v dosbox >/dev/null; then
  echo "dosbox is not installed"
  exit 1
fi
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT

# dosbox_batch CYCLES LINE...: the lines as RUN.BAT, then DOSBox ends.
# CYCLES as DOSBox's cycles= setting: max, or fixed N where the run must be
# the same in emulated time whatever the load of this machine. DOSBox is
# stopped after dosbox_seconds (150), which only a hang takes.
dosbox_batch() {
  local cycles=$1
  shift
  printf '%s\r\n' '@echo off' "$@" 'exit' > "$drive/RUN.BAT"
  cat > "$drive/dosbox.conf" <<CONF
[dosbox]
machine=svga_s3
[cpu]
cycles=$cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$drive"
c:
RUN.BAT
CONF
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout "${dosbox_seconds:-150}" dosbox -conf "$drive/dosbox.conf" -exit >/dev/null 2>&1 || true
}
