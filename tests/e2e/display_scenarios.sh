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

# F11 under a window manager: the window covers the screen, the frame is
# centred at 2x with black bars; F11 again gives the window back; the
# choice is remembered.
scenario_display_fullscreen() {
  start_x 1920x1440
  start_window_manager
  game_args=(--scale 1)
  start_game
  wait_window_of 800 600
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  local before
  before=$(bounded xdotool getwindowgeometry --shell "$window")

  press F11
  wait_window_of 1920 1440
  await full shows_panel_at full 160 120 2
  expect_share full 0 0 1919 119 100 "$BLACK" "the bar above"
  expect_share full 0 1320 1919 1439 100 "$BLACK" "the bar below"
  expect_share full 0 120 159 1319 100 "$BLACK" "the bar on the left"
  expect_share full 1760 120 1919 1319 100 "$BLACK" "the bar on the right"
  grep -qx "fullscreen on" "$work/config/rerador/display.conf" ||
    fail "fullscreen not remembered: $(cat "$work/config/rerador/display.conf" 2>&1)"

  note "pause box in fullscreen, then back"
  press 0.3 p
  await paused_full eval 'frame_at paused_full 160 120 2 && shows_text paused_full-1x 400 200 "GAME PAUSED" centre'
  press F11
  wait_window_of 800 600
  local after
  after=$(bounded xdotool getwindowgeometry --shell "$window")
  [ "$after" = "$before" ] || fail "the window came back as $after, not $before"
  local x y
  x=$(sed -n 's/^X=//p' <<<"$after")
  y=$(sed -n 's/^Y=//p' <<<"$after")
  await paused_back eval "frame_at paused_back $x $y 1 && shows_text paused_back-1x 400 200 'GAME PAUSED' centre"
  grep -qx "fullscreen off" "$work/config/rerador/display.conf" ||
    fail "leaving fullscreen not remembered: $(cat "$work/config/rerador/display.conf" 2>&1)"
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
