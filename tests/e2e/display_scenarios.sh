# The window at a scale, fullscreen through a window manager, and the pause
# when the window loses the focus. Uses the harness in lib.sh.

# Starts evilwm, a small window manager from Debian that honours the EWMH
# fullscreen state; ended by lib.sh's cleanup before the X server.
start_window_manager() {
  evilwm -fn fixed >"$work/wm.log" 2>&1 &
  helper_pids+=($!)
  local deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  # It has taken the root window once it names itself there.
  until timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the window manager did not start: $(cat "$work/wm.log")"
    sleep 0.05
  done
}

# Waits for the game's window to be WxH and gives it the focus.
wait_window_of() {
  local w=$1 h=$2 deadline=$(($(now_ms) + SHOW_WITHIN * 1000)) geometry=
  window=
  until [ -n "$window" ] && grep -qx "WIDTH=$w" <<<"$geometry" && grep -qx "HEIGHT=$h" <<<"$geometry"; do
    game_running || fail "the game ended before its window was ${w}x$h: $(cat "$work/stderr")"
    [ "$(now_ms)" -lt "$deadline" ] || fail "no ${w}x$h game window within $SHOW_WITHIN s: $geometry"
    window=$(timeout 5 xdotool search --onlyvisible --classname "$WINDOW_CLASS" 2>/dev/null | head -n1 || true)
    [ -z "$window" ] || geometry=$(timeout 5 xdotool getwindowgeometry --shell "$window" 2>/dev/null || true)
    sleep 0.05
  done
  bounded xdotool windowfocus --sync "$window"
}

# The game window's top-left corner on the screen: "X Y".
window_corner() {
  bounded xdotool getwindowgeometry --shell "$window" | sed -n 's/^[XY]=//p' | paste -sd' '
}

# frame_at SHOT X Y N: the screenshot shows a frame at scale N with its
# corner at X,Y, every NxN block one colour; the frame brought back to 1x is
# SHOT-1x, for the 1x checks.
frame_at() {
  local name=$1 x=$2 y=$3 n=$4 w=$((800 * $4)) h=$((600 * $4))
  bounded convert "$work/$name.ppm" -crop "${w}x$h+$x+$y" +repage -depth 8 "ppm:$work/$name-crop.ppm"
  bounded convert "$work/$name-crop.ppm" -sample '800x600!' -depth 8 "ppm:$work/$name-1x.ppm"
  bounded convert "$work/$name-1x.ppm" -sample "${w}x$h!" -depth 8 "ppm:$work/$name-back.ppm"
  cmp -s "$work/$name-crop.ppm" "$work/$name-back.ppm"
}

# The frame at SHOT's X,Y and scale N shows the start panel.
shows_panel_at() {
  frame_at "$@" && shows_text "$1-1x" 330 460 "Bucket"
}

# --scale 2 on a 1920x1440 screen: a 1600x1200 window, each pixel a 2x2 block.
scenario_display_scale() {
  start_x 1920x1440
  game_args=(--scale 2)
  start_game
  wait_window_of 1600 1200
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  await doubled shows_panel_at doubled 0 0 2
  expect_text doubled-1x 125 470 "Energy"
  expect_share doubled-1x 200 471 300 480 100 "$RED" "full energy bar"
  expect_share doubled 1600 0 1919 1439 100 "$BLACK" "the screen right of the window"
}

# filled_like SHOT X Y W H ONE_X: SHOT shows at X,Y, at W x H, the frame
# that ONE_X shows at 1x: each of its pixels between the frame pixels it
# covers (a frame out of place by a pixel, or not the same frame, has many
# that are not).
filled_like() {
  probe filled "$work/$1.ppm" "$2" "$3" "$4" "$5" "$work/$6.ppm"
}

# F11 under a window manager on 1920x1080: the window covers the screen and
# the frame fills its 1080 rows (1440x1080, black bars left and right only);
# F11 again gives the window back at its size and at the place it was moved
# to; the choice is remembered.
scenario_display_fullscreen() {
  start_x 1920x1080
  start_window_manager
  game_args=(--scale 1)
  start_game
  wait_window_of 800 600
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  note "the window moved away from where the manager put it"
  bounded xdotool windowmove --sync "$window" 100 50
  local before
  before=$(bounded xdotool getwindowgeometry --shell "$window")
  grep -qx "X=100" <<<"$before" && grep -qx "Y=50" <<<"$before" || fail "the window did not move: $before"

  note "pause box at 1x, then fullscreen"
  press 0.3 p
  await paused eval 'frame_at paused 100 50 1 && shows_text paused-1x 400 200 "GAME PAUSED" centre'
  press F11
  wait_window_of 1920 1080
  await full filled_like full 240 0 1440 1080 paused-1x
  expect_share full 0 0 239 1079 100 "$BLACK" "the bar on the left"
  expect_share full 1680 0 1919 1079 100 "$BLACK" "the bar on the right"
  grep -qx "fullscreen on" "$work/config/rerador/display.conf" ||
    fail "fullscreen not remembered: $(cat "$work/config/rerador/display.conf" 2>&1)"
  press Return
  sleep 1.5
  shot playing_full fullscreen-1920x1080

  note "paused again, back to the window, where it was"
  press 0.3 p
  sleep 0.5
  press F11
  wait_window_of 800 600
  local after
  after=$(bounded xdotool getwindowgeometry --shell "$window")
  [ "$after" = "$before" ] || fail "the window came back as $after, not $before"
  await paused_back eval 'frame_at paused_back 100 50 1 && shows_text paused_back-1x 400 200 "GAME PAUSED" centre'
  # In the window's own colours, as before fullscreen (not red and blue swapped).
  expect_share paused_back-1x 10 20 120 60 90 "$POOL_BODY" "the flood's body"
  grep -qx "fullscreen off" "$work/config/rerador/display.conf" ||
    fail "leaving fullscreen not remembered: $(cat "$work/config/rerador/display.conf" 2>&1)"
  press Return
  await resumed eval "frame_at resumed 100 50 1 && hides_text resumed-1x 400 200 'GAME PAUSED' centre"
}

# Fullscreen on 1366x768: the frame fills the height (1024x768 between whole
# scales); with "fill integer" in display.conf, a game at the whole scale
# that fits, 1x, black all around.
scenario_display_fill() {
  start_x 1366x768
  start_window_manager
  game_args=(--scale 1)
  start_game
  wait_window_of 800 600
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  local x y
  read -r x y < <(window_corner)
  press 0.3 p
  await paused eval "frame_at paused $x $y 1 && shows_text paused-1x 400 200 'GAME PAUSED' centre"
  press F11
  wait_window_of 1366 768
  await full filled_like full 171 0 1024 768 paused-1x
  expect_share full 0 0 170 767 100 "$BLACK" "the bar on the left"
  expect_share full 1195 0 1365 767 100 "$BLACK" "the bar on the right"
  press Return
  sleep 1.5
  shot playing_full fullscreen-1366x768
  stop_game

  note "fill integer"
  sed -i 's/^fill sharp$/fill integer/' "$work/config/rerador/display.conf"
  grep -qx "fill integer" "$work/config/rerador/display.conf" ||
    fail "no fill line to change: $(cat "$work/config/rerador/display.conf" 2>&1)"
  game_args=(--fullscreen)
  start_game
  wait_window_of 1366 768
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  await whole shows_panel_at whole 283 84 1
  expect_share whole 0 0 1365 83 100 "$BLACK" "the bar above"
  expect_share whole 0 684 1365 767 100 "$BLACK" "the bar below"
}

# --scale 2 on a 1366x768 screen: the largest window that fits, 1x, and one
# line saying so.
scenario_display_scale_fits() {
  start_x 1366x768
  game_args=(--scale 2)
  start_game
  wait_window_of 800 600
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  local said
  said=$(grep -c -- "--scale 2" "$work/stderr" || true)
  [ "$said" = 1 ] || fail "not one line about --scale 2: $(cat "$work/stderr")"
  grep -q "1366x768" "$work/stderr" || fail "the line does not name the monitor: $(cat "$work/stderr")"
}

# A workspace switch under the window manager: the game pauses, and the
# pause box waits when the player comes back.
scenario_display_workspace() {
  start_x 1024x768
  start_window_manager
  start_game
  wait_window_of 800 600
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  local x y
  read -r x y < <(window_corner)
  await playing eval "frame_at playing $x $y 1 && hides_text playing-1x 400 200 'GAME PAUSED' centre"
  bounded xdotool set_desktop 1
  sleep 1
  bounded xdotool set_desktop 0
  await back eval "frame_at back $x $y 1 && shows_text back-1x 400 200 'GAME PAUSED' centre"
  bounded xdotool windowfocus --sync "$window"
  press Return
  await resumed eval "frame_at resumed $x $y 1 && hides_text resumed-1x 400 200 'GAME PAUSED' centre"
}

# Another client takes the focus during play: the pause box comes up, the
# seconds at the end leave the time away out, and the replay shows the same.
scenario_display_focus_pause() {
  : "${RERADOR_HEADLESS:?path of the headless driver}"
  start_x 1024x768
  xlogo -geometry 100x100+900+650 >/dev/null 2>&1 &
  helper_pids+=($!)
  local other= deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  until [ -n "$other" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "no other client's window within $SHOW_WITHIN s"
    other=$(timeout 5 xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n1 || true)
    sleep 0.05
  done
  start_game
  wait_window
  local clocks_ms=$game_started_ms t0 away_ms
  sleep 1

  t0=$(now_ms)
  bounded xdotool windowfocus --sync "$other"
  await away shows_text away 400 200 "GAME PAUSED" centre
  sleep 1
  shot away2
  expect_same_shots away away2 "the world moved while the player was away"
  sleep 3
  bounded xdotool windowfocus --sync "$window"
  away_ms=$(($(now_ms) - t0))
  press Return
  await back hides_text back 400 200 "GAME PAUSED" centre
  sleep 1
  shot back2
  shots_differ back back2 || fail "play did not go on after Enter"

  press Escape
  expect_seconds_played "$clocks_ms" "$away_ms" "the time away"
  press Return
  wait_game_end "$SHOW_WITHIN" || fail "the end screen did not end"

  local recorded
  recorded=$(ls "$work/home/.local/share/rerador/replays/"*.replay)
  "$RERADOR_HEADLESS" --data "$RERADOR_DATA" --replay "$recorded" >"$work/headless.txt" 2>&1 ||
    fail "the headless replay did not match: $(cat "$work/headless.txt")"
}
