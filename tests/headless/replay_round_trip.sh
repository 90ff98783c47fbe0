#!/usr/bin/env bash
# Records games through the headless driver and plays them back: the world
# state must be the same at every tick, and the replay must report the
# recorded end. Then bad replay files and bad usage: one line on standard
# error and exit status 1 (2 for usage), never a crash or a hang.
# The game refuses the same files before it opens a window.
# usage: replay_round_trip.sh TOOL GAME DATA_DIR KEY_SCRIPT WORK_DIR
set -euo pipefail
tool=$1 game=$2 data=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
    echo "replay_round_trip: $*" >&2
    failures=$((failures + 1))
}

# A script with a pause, a random player to its defeat, the bot past the
# cannon's unlock and the victory screen.
games=(
  "--script $script"
  "--random 21 --ticks 6000"
  "--bot 1 --ticks 18500"
)
for i in "${!games[@]}"; do
    # shellcheck disable=SC2086
    "$tool" --data "$data" ${games[$i]} --every 1 --record "$work/game-$i.replay" > "$work/played-$i.txt"
    if ! "$tool" --data "$data" --replay "$work/game-$i.replay" --every 1 > "$work/replayed-$i.txt"; then
        fail "the replay of '${games[$i]}' did not come to its recorded end"
        continue
    fi
    if ! cmp -s "$work/played-$i.txt" <(head -n -2 "$work/replayed-$i.txt"); then
        fail "the replay of '${games[$i]}' differs from the game:"
        diff "$work/played-$i.txt" <(head -n -2 "$work/replayed-$i.txt") | head -n 4 >&2
        continue
    fi
    echo "same $(wc -l < "$work/played-$i.txt") lines: ${games[$i]} ($(stat -c %s "$work/game-$i.replay") bytes)"
done

# Bad files, each made from the first recording.
good=$work/game-0.replay
mkdir -p "$work/bad"
bad=$work/bad
head -c 100 "$good" > "$bad/cut-in-header.replay"
head -c -5 "$good" > "$bad/cut-in-data.replay"
sed '1s/.*/rerador replay 9/' "$good" > "$bad/another-format.replay"
head -c 4000 /dev/urandom > "$bad/junk.replay"
: > "$bad/empty.replay"
sed 's/^score .*/score 99999/' "$good" > "$bad/score-not-earned.replay"
sed 's/^ticks \([0-9]*\)/ticks 1\1/' "$good" > "$bad/ticks-not-in-data.replay"
mkfifo "$bad/pipe.replay"

expect_refusal() {  # NAME WANTED_STATUS PROGRAM ARGS...
    local name=$1 wanted=$2
    shift 2
    local status=0
    (cd "$data" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" timeout 20 "$@") \
        > /dev/null 2> "$work/err.txt" || status=$?
    local lines
    lines=$(wc -l < "$work/err.txt")
    if [ "$status" -ne "$wanted" ]; then
        fail "$name: exit status $status, expected $wanted: $(head -c 300 "$work/err.txt")"
    elif [ "$wanted" -eq 1 ] && [ "$lines" -ne 1 ]; then
        fail "$name: $lines lines on standard error, expected one"
    else
        echo "refused ($status): $name: $(head -n 1 "$work/err.txt")"
    fi
}
mkdir -p "$work/home"
for f in "$bad"/*.replay; do
    expect_refusal "$(basename "$f")" 1 "$tool" --replay "$f"
    [[ $f == */score-not-earned.replay ]] || expect_refusal "game: $(basename "$f")" 1 "$game" --replay "$f"
done
for program in "$tool" "$game"; do
    expect_refusal "missing file" 1 "$program" --replay "$work/none.replay"
    expect_refusal "a folder" 1 "$program" --replay "$work"
    expect_refusal "no file named" 2 "$program" --replay
done
expect_refusal "a replay with a head start" 2 "$tool" --replay "$good" --score 100
expect_refusal "a recording with a head start" 2 "$tool" --random 1 --score 100 --record "$work/x.replay"
expect_refusal "two games at once" 2 "$tool" --replay "$good" --random 1
expect_refusal "game: two files" 2 "$game" --replay "$good" "$good"
expect_refusal "game: a rank that is no number" 2 "$game" --replay-best first
expect_refusal "game: rank 0" 2 "$game" --replay-best 0
expect_refusal "game: no game recorded yet" 1 "$game" --replay-best

[ "$failures" -eq 0 ]
