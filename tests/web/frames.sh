#!/usr/bin/env bash
# A bot's game to the victory, recorded, then played by the native verifier's
# path and by the web module under Node: every tick's frame, box screens and
# world the same, and the whole frames of the start, the box screens (the
# cannon's unlock, the victory), the ticks they came in and the last tick,
# and the end screen, byte for byte; seeks land on the straight game.
#   frames.sh HEADLESS NATIVE_FRAMES DATA MODULE_DIR OUT
set -euo pipefail
here=$(dirname "$0")
. "$here/skip_without_module.sh"
headless=$1 native_frames=$2 data=$3 module=$4 out=$5
skip_without_module "$module"

# The bot of seed 7 wins at tick 16392 and plays on.
rm -rf "$out"
mkdir -p "$out/native" "$out/web"
"$headless" --data "$data" --bot 7 --ticks 17000 --record "$out/bot.replay" >/dev/null
"$native_frames" "$data" "$out/bot.replay" "$out/native"
node "$here/web_frames.js" "$module" "$data" "$out/bot.replay" "$out/web"

fail() { echo "web_frames: $*" >&2; exit 1; }
# The game is the one wanted: the cannon unlocked, the victory passed.
tail -n 2 "$out/native/frames.txt" | grep -q 'cannon 1 .* victory 1 ' || fail "the bot's game did not reach the victory"
[ "$(ls "$out/native" | grep -c '^box-')" -ge 2 ] || fail "fewer than two box screens (unlock, victory)"
diff <(ls "$out/native") <(ls "$out/web") || fail "not the same frames written"
for f in "$out"/native/frame-* "$out"/native/box-* "$out/native/end"; do
  cmp "$f" "$out/web/$(basename "$f")" || fail "$(basename "$f") differs"
done
diff "$out/native/frames.txt" "$out/web/frames.txt" >/dev/null || {
  diff "$out/native/frames.txt" "$out/web/frames.txt" | head -5
  fail "the frames or the world of some tick differ"
}
echo "web_frames: $(ls "$out/native" | wc -l) files and $(wc -l < "$out/native/frames.txt") lines the same"
