#!/usr/bin/env bash
# Plays the same input twice through the headless driver, from a key script
# and from a seeded random player, and expects identical output each time
# and a summary line at the end.
# usage: replay_twice.sh TOOL DATA_DIR KEY_SCRIPT WORK_DIR
set -euo pipefail
tool=$1 data=$2 script=$3 work=$4
mkdir -p "$work"
runs=(
  "--script $script --every 1 --compose 1 --check"
  "--random 20 --ticks 6000 --every 1 --compose 10 --check"
)
for i in "${!runs[@]}"; do
  # shellcheck disable=SC2086
  "$tool" --data "$data" ${runs[$i]} > "$work/first-$i.txt"
  # shellcheck disable=SC2086
  "$tool" --data "$data" ${runs[$i]} > "$work/second-$i.txt"
  if ! cmp -s "$work/first-$i.txt" "$work/second-$i.txt"; then
    echo "replay_twice: the two runs of '${runs[$i]}' differ:" >&2
    diff "$work/first-$i.txt" "$work/second-$i.txt" | head -n 6 >&2
    exit 1
  fi
  tail -n 1 "$work/first-$i.txt" | grep -q '^summary: ticks [0-9]* score [0-9]* result ' || {
    echo "replay_twice: no summary after '${runs[$i]}'" >&2
    exit 1
  }
  echo "same output twice ($(wc -l < "$work/first-$i.txt") lines): ${runs[$i]}"
done
