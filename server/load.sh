#!/usr/bin/env bash
# Loads the leaderboard on this machine and reports what it takes:
#   bash server/load.sh [GAMES] [CLIENTS]      (defaults 300 and 6)
# Records GAMES real bot games (the bot of the balance runs, seeds 1 to
# GAMES, each cut at its own tick limit), then for 1 and then 2 verifier
# workers starts a fresh leaderboard with scripts/server.sh (its own
# PostgreSQL cluster in a temporary folder, the server on a free port of
# 127.0.0.1) and has CLIENTS clients, each under its own name and key, submit
# them all at once. It reports submissions accepted per second, verifications
# per second per worker, and the time from submission to ranking (median and
# 99th percentile). Bounded: at most 1000 games, 16 clients, and
# PHASE_SECONDS for each phase; every request goes to 127.0.0.1.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${RERADOR_BUILD:-$here/build}
games=${1:-300}
clients=${2:-6}
readonly MOST_GAMES=1000 MOST_CLIENTS=16 PHASE_SECONDS=300
say() { echo "load.sh: $*" >&2; }

for n in "$games" "$clients"; do
  case $n in '' | *[!0-9]*) say "not a number: '$n'"; exit 2 ;; esac
done
if [ "$games" -lt 1 ] || [ "$games" -gt "$MOST_GAMES" ] || [ "$clients" -lt 1 ] ||
  [ "$clients" -gt "$MOST_CLIENTS" ]; then
  say "GAMES is 1 to $MOST_GAMES, CLIENTS 1 to $MOST_CLIENTS"
  exit 2
fi
for program in rerador-headless rerador-server; do
  [ -x "$build/$program" ] || { say "no $build/$program: build first (scripts/build.sh build)"; exit 1; }
done

tmp=$(mktemp -d /tmp/rerador-load-XXXXXX)
chmod 755 "$tmp"  # the cluster's owner (postgres, for root) must reach its folder
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$tmp"' EXIT

# The games: from 20 seconds to a little over 3 minutes of play each, as
# real players' games spread; the two cores record two at a time.
mkdir "$tmp/replays"
say "recording $games bot games"
seq 1 "$games" | xargs -P 2 -I{} sh -c \
  '"$0" --data "$1" --bot {} --ticks $((1000 + {} * 7919 % 9000)) --record "$2/{}.replay" >/dev/null' \
  "$build/rerador-headless" "$build/data" "$tmp/replays"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# One phase: a fresh leaderboard with WORKERS workers, loaded; prints a row.
phase() {
  local workers=$1 port dir
  port=$(free_port)
  dir=$tmp/server-$workers
  # The per-address limit would hold every client back: they all come from 127.0.0.1.
  RERADOR_BUILD=$build bash "$here/scripts/server.sh" "$dir" "$port" --workers "$workers" \
    --rate 1000000 >"$tmp/server-$workers.log" 2>&1 &
  server_pid=$!
  timeout "$PHASE_SECONDS" python3 "$here/server/load_clients.py" "127.0.0.1" "$port" \
    "$tmp/replays" "$clients" "$workers" "$dir/socket" "$PHASE_SECONDS" ||
    { say "the phase with $workers workers failed; the server said:"; tail -n 20 "$tmp/server-$workers.log" >&2; }
  stop_server
}

echo "load: $games bot games ($(du -sh "$tmp/replays" | cut -f1)), $clients clients, loopback, $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "processor ms per game: verifier = a worker and its children; http = the server's own process; db = every process of the cluster"
printf '%-8s %9s %11s %18s %12s %12s %8s %12s %12s %12s\n' workers accepted "accepted/s" "verified/s/worker" \
  "to-rank p50" "to-rank p99" refused "verifier ms" "http ms" "db ms"
phase 1
phase 2
