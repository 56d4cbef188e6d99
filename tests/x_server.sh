# shellcheck shell=bash
# Sourced by the shell tests and benchmarks that need an X display:
# start_x_server WORK [SCREEN] starts an Xvfb of their own and returns once
# a client gets in, with its display in $x_display and its process in
# $x_server (the caller kills it). Xvfb picks a free display number itself
# and writes it once it listens, so that no other server can be on it;
# -noreset keeps it from resetting when its last client leaves, which a
# client that closes the display and opens it again (as SDL's video start-up
# in DOSBox does) would otherwise meet half-way.
start_x_server() {
  local work=$1 screen=${2:-1280x1024x24}
  x_display=''
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$work/x-display" >/dev/null 2>&1 &
  # shellcheck disable=SC2034 # the caller's, to kill the server with
  x_server=$!
  # Bounds that only catch a server that never comes: a busy machine may
  # take seconds.
  for _ in $(seq 1200); do [ -s "$work/x-display" ] && break; sleep 0.05; done
  [ -s "$work/x-display" ] || { echo "start_x_server: Xvfb said no display number" >&2; return 1; }
  x_display=:$(head -1 "$work/x-display")
  for _ in $(seq 600); do
    DISPLAY=$x_display xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "start_x_server: no client got into $x_display" >&2
  return 1
}
