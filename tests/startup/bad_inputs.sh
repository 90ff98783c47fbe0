#!/usr/bin/env bash
# Starts the real game on every bad start-up input in its own X server and
# checks what it does: one clear line on standard error and exit status 1, or,
# where play can go on, a game that runs, leaves on Escape and exits with 0.
# Nothing may crash or hang, and a sanitizer report counts as a failure.
#
# usage: bad_inputs.sh GAME DATA_DIR PICTURE_VARIANT WORK_DIR (all | quick) CRAFTED_PICTURE [PART]
#   quick leaves out the cases in which the game plays on;
#   PART, a picture's file name or "folder", tries only that picture's cases
#   or only the data folder's and the display's; without it, every case.
set -u
game=$1 data=$2 variant=$3 work=$4 mode=$5 crafted=$6 part=${7:-}

pictures=(perso.bmp troll.bmp trollcontent.bmp trollmange.bmp dump.bmp dump2.bmp
          feed.bmp cannon.bmp bg.bmp)
if [ -n "$part" ] && [ "$part" != folder ] && [[ " ${pictures[*]} " != *" $part "* ]]; then
    echo "bad_inputs: no part \"$part\" (a picture's file name, or folder)" >&2
    exit 2
fi
fail_within=20   # s: a start-up that fails takes well under a second
play_within=30   # s: a played case waits 5 s on its end screen
failures=0
xvfb_pid=
game_pid=
player=

rm -rf "$work"
mkdir -p "$work/home" "$work/bin" "$work/cases"
# A sound device that plays into nothing: a game that plays on says nothing
# about its sound.
printf 'pcm.!default { type null }\n' > "$work/home/.asoundrc"
# allegro_message starts xmessage and blocks until it is dismissed: a
# stand-in prints the message instead.
printf '#!/bin/sh\necho "xmessage: $*" >&2\n' > "$work/bin/xmessage"
chmod +x "$work/bin/xmessage"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share PATH=$work/bin:$PATH
# A fresh HOME means no allegro.cfg; let the sanitizers fail the run loudly.
# Without a sound device the library's ALSA driver leaves ALSA's parsed
# configuration behind at exit; the slower unwinder lets the suppressions see
# that it comes from the library's install_sound.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0}

# Whether the cases of PART (a picture or "folder") are to be tried.
wanted() {
    [ -z "$part" ] || [ "$part" = "$1" ]
}

stop_game() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    game_pid=
}

# The game goes before the X server: a game whose server vanishes aborts.
cleanup() {
    stop_game
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ -n "$player" ]; then
        chmod -R u+rwx "$player"
        rm -rf "$player"
    fi
}
trap cleanup EXIT

start_xvfb() {
    # -noreset: the server would otherwise reset whenever its last client
    # leaves, and refuse the next game that connects meanwhile.
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "bad_inputs: Xvfb did not start" >&2; exit 1; }
    x_display=:$(head -n1 "$work/display")
}

fail_case() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

# A copy of the good data folder for one case.
fresh_data() {
    local dir=$work/cases/$1
    mkdir -p "$dir"
    cp "$data"/*.bmp "$data"/*.wav "$dir"/
    echo "$dir"
}

# Runs the game in DIR (with extra env assignments) and expects exit status 1
# with exactly one line on standard error that contains WORD.
expect_refusal() {
    local name=$1 dir=$2 word=$3
    shift 3
    local out=$work/cases/$name.out err=$work/cases/$name.err
    # "." is the folder the case was started in, which may no longer exist.
    (if [ "$dir" != . ]; then cd "$dir" || exit 99; fi
     exec env DISPLAY="$x_display" "$@" timeout -k 2 "$fail_within" "$game") \
        >"$out" 2>"$err" </dev/null
    local status=$?
    local lines
    lines=$(grep -c . "$err")
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        fail_case "$name" "still running after ${fail_within}s"
    elif [ "$status" -ne 1 ]; then
        fail_case "$name" "exit status $status, expected 1: $(head -c 400 "$err")"
    elif [ "$lines" -ne 1 ]; then
        fail_case "$name" "$lines lines on standard error, expected one: $(head -c 400 "$err")"
    elif ! grep -qF -- "$word" "$err"; then
        fail_case "$name" "message does not name $word: $(cat "$err")"
    else
        echo "ok   $name: $(cat "$err")"
    fi
}

# Keys go to the focused window as a player's would; a press shorter than a
# tick may be missed, so each is held for a while.
x() {
    DISPLAY=$x_display xdotool "$@"
}

hold_key() {
    x keydown "$1"
    sleep "$2"
    x keyup "$1"
}

# Runs the game in DIR and plays a moment: walks to the open dump (the hint
# panel shows there) and, when WAIT_DUMP is set, waits for the left dump to
# open; then leaves with Escape and dismisses the end screen with a key.
# Expects exit status 0 and, on standard error, nothing but EXPECTED_ERR.
expect_play() {
    local name=$1 dir=$2 expected_err=$3 wait_dump=${4:-}
    local out=$work/cases/$name.out err=$work/cases/$name.err
    (cd "$dir" && exec env DISPLAY="$x_display" "$game") >"$out" 2>"$err" </dev/null &
    game_pid=$!
    local wid=
    for _ in $(seq 100); do
        wid=$(x search --onlyvisible --classname rerador 2>/dev/null | head -n1)
        [ -n "$wid" ] && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$wid" ]; then
        stop_game
        fail_case "$name" "no window: $(head -c 400 "$err")"
        return
    fi
    x windowfocus --sync "$wid" 2>/dev/null
    hold_key Right 0.6
    # The right dump closes and the left one opens after 3 s of play.
    [ -n "$wait_dump" ] && sleep 3
    hold_key Escape 0.1
    sleep 0.5
    hold_key Return 0.1
    local waited=0
    while kill -0 "$game_pid" 2>/dev/null && [ "$waited" -lt "$play_within" ]; do
        sleep 0.5
        waited=$((waited + 1))
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        stop_game
        fail_case "$name" "still running ${play_within}s after Escape"
        return
    fi
    wait "$game_pid"
    local status=$?
    game_pid=
    if [ "$status" -ne 0 ]; then
        fail_case "$name" "exit status $status, expected 0: $(head -c 600 "$err")"
    elif ! grep -qx "Bringing gameover screen." "$out"; then
        fail_case "$name" "the game did not reach its end screen: $(head -c 600 "$out")"
    elif [ "$(cat "$err")" != "$expected_err" ]; then
        fail_case "$name" "unexpected standard error: $(head -c 600 "$err")"
    else
        echo "ok   $name: played and left${expected_err:+ ($expected_err)}"
    fi
}

start_xvfb

feed_note="Sprite feed.bmp couldn't be loaded"
for p in "${pictures[@]}"; do
    wanted "$p" || continue
    base=${p%.bmp}
    # Pictures the loader cannot read at all.
    for kind in missing empty truncated not-bmp; do
        # Without its hint the game plays on, and only the full run plays.
        [ "$p" = feed.bmp ] && [ "$mode" != all ] && continue
        dir=$(fresh_data "$base-$kind")
        case $kind in
        missing) rm "$dir/$p" ;;
        empty) : > "$dir/$p" ;;
        truncated) head -c "$(($(stat -c %s "$data/$p") / 2))" "$data/$p" > "$dir/$p" ;;
        not-bmp) echo "this is a text file, not a picture" > "$dir/$p" ;;
        esac
        if [ "$p" = feed.bmp ]; then
            expect_play "$base-$kind" "$dir" "$feed_note"
        else
            expect_refusal "$base-$kind" "$dir" "$p"
        fi
    done
    # Pictures that load but are not what the game draws them as.
    if [ "$mode" = all ]; then
        for kind in half deep; do
            dir=$(fresh_data "$base-$kind")
            "$variant" "$data/$p" "$dir/$p" "$kind" || fail_case "$base-$kind" "no variant"
            expect_play "$base-$kind" "$dir" "" "$([ "$p" = dump2.bmp ] && echo wait)"
        done
    fi
done

# Pictures whose header lies in a way that crashes the library's loader or
# makes it allocate gigabytes: refused before it sees them, with the reason.
for p in troll.bmp bg.bmp feed.bmp; do
    wanted "$p" || continue
    base=${p%.bmp}
    kinds=(huge top-down rle8 far-offset empty-bit-fields)
    if [ "$p" = feed.bmp ]; then
        # Two of them are enough to show that play goes on without the hint,
        # and only the full run plays.
        kinds=()
        [ "$mode" = all ] && kinds=(huge top-down)
    fi
    for kind in "${kinds[@]}"; do
        dir=$(fresh_data "$base-$kind")
        "$crafted" "$kind" "$dir/$p" || fail_case "$base-$kind" "not crafted"
        if [ "$p" = feed.bmp ]; then
            expect_play "$base-$kind" "$dir" "$feed_note"
        else
            expect_refusal "$base-$kind" "$dir" "refusing the picture \"$p\": "
        fi
    done
done

if wanted folder; then
    # The data folder: absent (the game started where there are no pictures),
    # taken away while the game starts, and unreadable.
    # The message then says where the built game's pictures are.
    mkdir -p "$work/cases/no-data"
    expect_refusal no-data-folder "$work/cases/no-data" \
        "\"perso.bmp\" from the working directory (run the game from its data folder: $(cd "$data" && pwd -P))"
    mkdir -p "$work/cases/gone"
    cd "$work/cases/gone" && rmdir "$work/cases/gone"
    expect_refusal data-folder-removed . perso.bmp
    cd "$work"
    # For root no permission bit stops reading; pictures that are folders do.
    dir=$(fresh_data pictures-are-folders)
    for p in "${pictures[@]}"; do rm "$dir/$p" && mkdir "$dir/$p"; done
    expect_refusal pictures-are-folders "$dir" perso.bmp
    # An unprivileged player in a folder without any permission: started
    # there by root, then stripped of its privileges. That player may not be
    # able to reach the build (a checkout in root's home folder), so it gets its
    # own copy of the game in a folder anyone may enter.
    player=$(mktemp -d /tmp/rerador-player.XXXXXX)
    chmod 755 "$player"
    cp "$game" "$player/rerador"
    mkdir -m 755 "$player/home" "$player/no-permission"
    cp "$data"/*.bmp "$player/no-permission"/
    chmod 000 "$player/no-permission"
    built_game=$game
    game=$player/rerador
    expect_refusal unreadable-data-folder "$player/no-permission" perso.bmp \
        HOME="$player/home" setpriv --reuid=65534 --regid=65534 --clear-groups --
    game=$built_game

    # The X display.
    expect_refusal no-display "$data" DISPLAY env -u DISPLAY
    missing_display=:$(( $(head -n1 "$work/display") + 4000 ))
    expect_refusal display-not-there "$data" DISPLAY env DISPLAY="$missing_display"
fi

echo "bad_inputs: $failures failure(s)"
[ "$failures" -eq 0 ]
