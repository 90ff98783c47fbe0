#!/usr/bin/env bash
# Measures the game against a bare Allegro loop, side by side in one private
# X server, and writes docs/performance.md.
#   bash bench/run.sh [SECONDS_PER_RUN] [RUNS]     (defaults: 20 s, 3 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
runs=${2:-3}
build=$root/build-bench
out=$root/docs/performance.md

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$build" -DRERADOR_TESTS=OFF -DRERADOR_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

work=$(mktemp -d)
xvfb_pid=
stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
# A private X server with a screen of WxH; the loops read its processor time
# (BENCH_XSERVER_PID) around their timed part and print it as
# "xserver cpu_per_s=...".
start_xvfb() {
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 2>/dev/null &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$work/display") BENCH_XSERVER_PID=$xvfb_pid
}
mkdir -p "$work/home"
# Room for the window at 3x.
start_xvfb 2400x1800
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share

# The game's sound goes to ALSA's file device (a file in $work), paced in
# real time by short fragments, as a sound card would take it.
mkdir -p "$work/allegro" "$work/config"
cp "$root/scripts/sound-capture/asoundrc" "$work/home/.asoundrc"
cp "$root/scripts/sound-capture/allegro.cfg" "$work/allegro/allegro.cfg"
export ALLEGRO=$work/allegro XDG_CONFIG_HOME=$work/config SOUND_CAPTURE=$work/capture.wav

# measure LABEL COMMAND... names the X server's line "xserver-LABEL".
measure() {
  local label=$1
  shift
  "$@" | sed "s/^xserver /xserver-$label /"
}

# The game's own yield between ticks.
yield=rest1
cd "$build/data"
for i in $(seq "$runs"); do
  echo "baseline run $i" >&2
  measure baseline "$build/bench/rerador-baseline" "$seconds" "$yield" >>"$work/results"
  for mode in silent muted sound; do
    echo "game ($mode) run $i" >&2
    measure "game-$mode" "$build/bench/rerador-bench-game" "$seconds" "$yield" "$mode" 2>/dev/null |
      sed "s/^game /game-$mode /; s/^parts /parts-$mode /" >>"$work/results"
  done
  # The parts on their own: their copies to the window are no play.
  "$build/bench/rerador-bench-game" 0 "$yield" parts 2>/dev/null >>"$work/results"
  # The window at 2x and 3x (1x is game-silent above).
  for scale in 2 3; do
    echo "game at ${scale}x run $i" >&2
    measure "scale$scale" "$build/bench/rerador-bench-game" "$seconds" "$yield" silent "$scale" 2>/dev/null |
      sed "s/^game /game-scale$scale /; s/^parts /parts-scale$scale /" >>"$work/results"
  done
done
# A minute of the bot's play: the share of the frame's rows copied.
echo "a minute of bot play" >&2
"$build/bench/rerador-bench-game" 60 "$yield" bot 2>/dev/null >>"$work/results"
load=$(cut -d' ' -f1-3 /proc/loadavg)
for i in $(seq 5); do
  "$build/bench/rerador-startup-probe" "$build/rerador" "$build/data" 2>/dev/null >>"$work/results"
done
stop_xvfb

# Fullscreen on the commonest monitors, the frame filling the screen's height
# through the sharp scaler: each in an X server of the monitor's size, beside
# the bare loop in the same server.
fullscreen_sizes="1920x1080 1366x768"
for size in $fullscreen_sizes; do
  start_xvfb "$size"
  for i in $(seq "$runs"); do
    echo "baseline and fullscreen on $size, run $i" >&2
    measure "baseline-$size" "$build/bench/rerador-baseline" "$seconds" "$yield" |
      sed "s/^baseline /baseline-$size /" >>"$work/results"
    measure "full-$size" "$build/bench/rerador-bench-game" "$seconds" "$yield" silent full 2>/dev/null |
      sed "s/^game /game-full-$size /; s/^game-present /game-present-full-$size /" >>"$work/results"
  done
  stop_xvfb
done
fullscreen_load=$(cut -d' ' -f1-3 /proc/loadavg)

# median KEY of the lines starting with PREFIX
median() {
  grep -E "^$1 " "$work/results" | grep -oE "$2=[0-9.]+" | cut -d= -f2 | sort -g |
    awk '{a[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'
}
# the per-second CPU list of the run whose cpu_per_s is the median
per_second() {
  local m; m=$(median "$1" cpu_per_s)
  grep -E "^$1 " "$work/results" | grep "cpu_per_s=$m " | head -n1 | grep -oE 'cpu_each_second=[0-9.,]+' | cut -d= -f2
}
ratio() {
  awk -v g="$(median "$1" cpu_per_s)" -v b="$(median baseline cpu_per_s)" 'BEGIN {printf "%.2f", g / b}'
}
# processor time of the program and of the X server, per second, for a label
both() {
  awk -v p="$(median "$1" cpu_per_s)" -v x="$(median "xserver-$2" cpu_per_s)" 'BEGIN {printf "%.4f", p + x}'
}
# display_row LABEL XLABEL NAME GOAL [BASELINE]: against the bare loop
# measured as BASELINE (default: in the first X server)
display_row() {
  local label=$1 xlabel=$2 name=$3 goal=$4 base=${5:-baseline}
  awk -v p="$(median "$label" cpu_per_s)" -v x="$(median "xserver-$xlabel" cpu_per_s)" \
    -v b="$(both "$base" "$base")" -v n="$name" -v g="$goal" \
    'BEGIN {printf "| %s | %.4f | %.4f | %.4f | %.2f | %s |\n", n, p, x, p + x, (p + x) / b, g}'
}

{
  echo "<!-- figures: written by bench/run.sh -->"
  echo "Measured on $(date -u +%Y-%m-%d) with \`bash bench/run.sh $seconds $runs\` ($runs runs of $seconds s each, medians),"
  echo "in one private Xvfb (2400x1800x24), $(nproc) cores, $(uname -m); every loop yields with $yield."
  echo
  echo "| figure | baseline | game, no sound module | game, sound off (M) | game, sound and music |"
  echo "|---|---|---|---|---|"
  for key in ticks_per_s cpu_per_s yields_per_s peak_rss_kib; do
    echo "| $key | $(median baseline $key) | $(median game-silent $key) | $(median game-muted $key) | $(median game-sound $key) |"
  done
  echo
  echo "| processor time against the baseline | ratio | goal |"
  echo "|---|---|---|"
  echo "| game, no sound module | $(ratio game-silent) | |"
  echo "| game, sound off (M) | $(ratio game-muted) | at most 1.15 |"
  echo "| game, sound and music | $(ratio game-sound) | at most 1.25 |"
  echo
  echo "The window at a scale, against the bare loop at 1x (program and X server processor time, seconds per second; load average when the runs ended: $load):"
  echo
  echo "| loop | program | X server | both | ratio to the bare loop | goal |"
  echo "|---|---|---|---|---|---|"
  display_row baseline baseline "bare loop, full 800x600 copy, 1x" ""
  display_row game-silent game-silent "game, changed rows, 1x" "at most 1.0"
  display_row game-scale2 scale2 "game, changed rows, 2x" "at most 1.6"
  display_row game-scale3 scale3 "game, changed rows, 3x" "at most 2.5"
  echo
  echo "Fullscreen, the frame filling the screen's height through the sharp scaler, against the bare loop at 1x in an X server of the same size (load average when the runs ended: $fullscreen_load):"
  echo
  echo "| loop | program | X server | both | ratio to the bare loop | goal |"
  echo "|---|---|---|---|---|---|"
  for size in $fullscreen_sizes; do
    display_row "baseline-$size" "baseline-$size" "bare loop, full 800x600 copy, 1x, on $size" "" "baseline-$size"
    display_row "game-full-$size" "full-$size" "game, changed rows, fullscreen on $size" \
      "$([ "$size" = 1920x1080 ] && echo "at most 2.0")" "baseline-$size"
  done
  echo
  echo "A minute of the bot's play at 1x: $(grep '^present ' "$work/results" | sed 's/^present //') (share: rows copied per frame over 600)."
  echo
  echo "| part | microseconds (median) |"
  echo "|---|---|"
  for key in tick_us compose_us copy_us; do
    echo "| $key | $(median parts $key) |"
  done
  echo "| start-up, exec to first frame (ms) | $(median startup first_frame_ms) |"
  echo
  echo "Processor time per second of play (seconds of CPU, all threads), median run:"
  echo
  echo "| second | baseline | game, no sound module | game, sound off | game, sound and music |"
  echo "|---|---|---|---|---|"
  paste -d' ' <(per_second baseline | tr , '\n') <(per_second game-silent | tr , '\n') \
    <(per_second game-muted | tr , '\n') <(per_second game-sound | tr , '\n') |
    awk '{printf "| %d | %s | %s | %s | %s |\n", NR, $1, $2, $3, $4}'
  echo
  echo "Raw lines:"
  echo
  echo '```'
  cat "$work/results"
  echo '```'
  echo "<!-- /figures -->"
} >"$work/figures"

# Replace the figures section of docs/performance.md, keeping the text around it.
if [ -f "$out" ] && grep -q '<!-- figures' "$out"; then
  awk -v figures="$work/figures" '
    /<!-- figures/ { while ((getline line < figures) > 0) print line; skip = 1; next }
    /<!-- \/figures -->/ { skip = 0; next }
    !skip { print }' "$out" >"$out.new"
else
  { echo "# Performance"; echo; cat "$work/figures"; } >"$out.new"
fi
mv "$out.new" "$out"
echo "wrote $out" >&2
