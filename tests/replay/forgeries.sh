#!/usr/bin/env bash
# A real game recorded by the bot past the cannon's unlock, then forged in
# every way write_forgeries knows: the untouched file verifies, and each
# forgery is refused by the headless verifier with exit status 1 and one line
# giving its reason; those refused when read are refused so by the game too.
# usage: forgeries.sh TOOL GAME WRITE_FORGERIES DATA_DIR WORK_DIR
set -euo pipefail
tool=$1 game=$2 forger=$3 data=$4 work=$5
rm -rf "$work"
mkdir -p "$work/forged" "$work/home"
failures=0
fail() {
    echo "replay_forgeries: $*" >&2
    failures=$((failures + 1))
}

# Seed 3 unlocks the cannon at tick 7466; the rest gives over 4500 readings,
# enough for a clock stopped halfway to fall behind by more than the lag.
good=$work/good.replay
"$tool" --data "$data" --bot 3 --ticks 12000 --record "$good" > /dev/null
if ! "$tool" --data "$data" --replay "$good" > /dev/null 2> "$work/err.txt"; then
    fail "the untouched recording does not verify: $(cat "$work/err.txt")"
fi
"$forger" "$good" "$work/forged"

# PROGRAM FILE REASON: exit status 1 and one line on standard error holding REASON.
expect_refusal() {
    local label=$1 file=$2 reason=$3
    shift 3
    local status=0
    (cd "$data" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" timeout 60 "$@" --replay "$file") \
        > /dev/null 2> "$work/err.txt" || status=$?
    local line
    line=$(head -n 1 "$work/err.txt")
    if [ "$status" -ne 1 ]; then
        fail "$label: exit status $status, expected 1: $line"
    elif [ "$(wc -l < "$work/err.txt")" -ne 1 ]; then
        fail "$label: $(wc -l < "$work/err.txt") lines on standard error, expected one"
    elif [[ $line != *"$reason"* ]]; then
        fail "$label: refused for another reason: $line (expected: $reason)"
    elif LC_ALL=C grep -q '[^ -~]' "$work/err.txt"; then
        fail "$label: the line holds bytes that are not printable ASCII"
    else
        echo "refused: $label: $line"
    fi
}

cases=0
while IFS=$'\t' read -r name stage reason; do
    cases=$((cases + 1))
    expect_refusal "$name" "$work/forged/$name.replay" "$reason" "$tool"
    if [ "$stage" = read ]; then
        expect_refusal "game: $name" "$work/forged/$name.replay" "$reason" "$game"
    fi
done < "$work/forged/reasons.txt"
[ "$cases" -gt 0 ] || fail "no forgery was written"

# A key script's bytes are shown escaped in its refusal too.
printf '3 left\n2 \033]0;owned\007\n' > "$work/escapes.keys"
status=0
"$tool" --data "$data" --script "$work/escapes.keys" > /dev/null 2> "$work/err.txt" || status=$?
if [ "$status" -ne 1 ] || ! grep -qF 'unknown key "\x1b]0;owned\x07"' "$work/err.txt" ||
    LC_ALL=C grep -q '[^ -~]' "$work/err.txt"; then
    fail "a key script with terminal escapes: exit status $status: $(cat -v "$work/err.txt")"
fi

[ "$failures" -eq 0 ]
