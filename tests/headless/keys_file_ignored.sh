#!/usr/bin/env bash
# The headless driver plays the same game whatever the player's keys file
# says: it holds the default keys, and the output for the same input is
# byte for byte the one without a file.
# usage: keys_file_ignored.sh TOOL DATA_DIR KEY_SCRIPT
set -euo pipefail
tool=$1 data=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/none" "$work/player/rerador"
printf '%s\n' "walk_left = RIGHT" "walk_right = LEFT" "bucket = ENTER" "eat = SPACE" \
  "fire = RSHIFT" "leave = Q" >"$work/player/rerador/keys.conf"
for config in none player; do
  XDG_CONFIG_HOME="$work/$config" "$tool" --data "$data" --script "$script" --every 1 \
    >"$work/$config.txt"
done
if ! cmp -s "$work/none.txt" "$work/player.txt"; then
  echo "keys_file_ignored: the player's keys file changed the headless game:" >&2
  diff "$work/none.txt" "$work/player.txt" | head -n 6 >&2
  exit 1
fi
echo "same output ($(wc -l <"$work/none.txt") lines) with and without a keys file"
