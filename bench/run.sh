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
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display") HOME=$work/home XDG_DATA_HOME=$work/home/.local/share

cd "$build/data"
for yield in rest0 rest1; do
  for i in $(seq "$runs"); do
    echo "baseline $yield run $i" >&2
    "$build/bench/rerador-baseline" "$seconds" "$yield" | sed "s/^/$yield /" >>"$work/results"
    echo "game $yield run $i" >&2
    "$build/bench/rerador-bench-game" "$seconds" "$yield" | sed "s/^/$yield /" >>"$work/results"
  done
done
for i in $(seq 5); do
  "$build/bench/rerador-startup-probe" "$build/rerador" "$build/data" 2>/dev/null >>"$work/results"
done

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

{
  echo "<!-- figures: written by bench/run.sh -->"
  echo "Measured on $(date -u +%Y-%m-%d) with \`bash bench/run.sh $seconds $runs\` ($runs runs of $seconds s each, medians),"
  echo "in one private Xvfb (800x600x24), $(nproc) cores, $(uname -m)."
  echo
  echo "| figure | baseline, rest(0) | game, rest(0) | baseline, rest(1) | game, rest(1) |"
  echo "|---|---|---|---|---|"
  for key in ticks_per_s cpu_per_s yields_per_s peak_rss_kib; do
    echo "| $key | $(median 'rest0 baseline' $key) | $(median 'rest0 game' $key) | $(median 'rest1 baseline' $key) | $(median 'rest1 game' $key) |"
  done
  for y in rest0 rest1; do
    b=$(median "$y baseline" cpu_per_s); g=$(median "$y game" cpu_per_s)
    echo
    echo "CPU ratio game / baseline with $y: $(awk -v g="$g" -v b="$b" 'BEGIN {printf "%.2f", g / b}')"
  done
  echo
  echo "| part | microseconds (median) |"
  echo "|---|---|"
  for key in tick_us compose_us copy_us; do
    echo "| $key | $(median 'rest0 parts' $key) |"
  done
  echo "| start-up, exec to first frame (ms) | $(median startup first_frame_ms) |"
  echo
  echo "Processor time per second of play (seconds of CPU, all threads), median run:"
  echo
  echo "| second | baseline rest(0) | game rest(0) | baseline rest(1) | game rest(1) |"
  echo "|---|---|---|---|---|"
  paste -d' ' <(per_second 'rest0 baseline' | tr , '\n') <(per_second 'rest0 game' | tr , '\n') \
    <(per_second 'rest1 baseline' | tr , '\n') <(per_second 'rest1 game' | tr , '\n') |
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
