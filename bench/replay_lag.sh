#!/usr/bin/env bash
# Plays real games in the window while busy loops load the machine, then
# prints the lag each game's replay needs: the figures behind LAG_TICKS in
# src/replay/replay_proof.h.
#   bash bench/replay_lag.sh [BUSY_LOOPS] [SEED[:CLOSE_TICK]...]
# (defaults: 12 busy loops; seeds 11 12 13 14:8200 15:10000 16). A game ends
# by Escape on the victory screen, or by the close button at CLOSE_TICK.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
busy=${1:-12}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(11 12 13 14:8200 15:10000 16)
build=$root/build-bench

bash "$root/scripts/build.sh" "$build" -DRERADOR_TESTS=OFF -DRERADOR_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display")

for _ in $(seq "$busy"); do
  (while :; do :; done) &
  pids+=($!)
done
games=()
cd "$build/data"
for s in "${seeds[@]}"; do
  seed=${s%%:*}
  close=()
  [[ $s == *:* ]] && close=("${s#*:}")
  mkdir -p "$work/$seed"
  HOME=$work/$seed XDG_DATA_HOME=$work/$seed/data \
    "$build/bench/rerador-replay-lag" play "$seed" "${close[@]}" >/dev/null 2>&1 &
  games+=($!)
  pids+=($!)
done
echo "load average at the start: $(cat /proc/loadavg)"
for pid in "${games[@]}"; do wait "$pid" || true; done
echo "load average at the end: $(cat /proc/loadavg)"
"$build/bench/rerador-replay-lag" measure "$work"/*/data/rerador/replays/*.replay
