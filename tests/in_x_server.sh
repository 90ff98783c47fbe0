#!/usr/bin/env bash
# Runs a command in an X server of its own:
#   in_x_server.sh [--screen WxH] COMMAND [ARGS...]   (the screen 800x600 by default)
# The server picks a display number that no other server holds, so tests
# started at the same moment never race for one, and it serves a client
# before the command starts. -noreset keeps it from resetting whenever its
# last client leaves, which would refuse a game that connects meanwhile.
# The server is stopped when the command ends, however it ends; the exit
# status is the command's.
set -uo pipefail
screen=800x600
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/rerador-x.XXXXXX")
xvfb_pid=
stop() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
# Ten seconds for the server to come up, as on a busy machine it may take.
for ((tenth = 0; tenth < 100; tenth++)); do
  [ -s "$work/display" ] && DISPLAY=:$(head -n1 "$work/display") xdpyinfo >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "in_x_server: Xvfb ended: $(cat "$work/xvfb.log")" >&2; exit 1; }
  sleep 0.1
done
[ "$tenth" -lt 100 ] || { echo "in_x_server: Xvfb served no client within 10 s" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
"$@"
