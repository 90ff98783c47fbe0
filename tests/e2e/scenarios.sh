# The scenarios, one function each: what a player does and what the player
# must then see on the screen and the console. Uses the harness in lib.sh.

# The first frames: field, flood, player, open dump, troll, tank, panel.
scenario_start() {
  start_x
  start_game
  wait_window
  shot first start
  local geometry
  geometry=$(bounded xdotool getwindowgeometry --shell "$window")
  grep -qx WIDTH=800 <<<"$geometry" && grep -qx HEIGHT=600 <<<"$geometry" ||
    fail "the window is not 800x600: $geometry"

  # Play field: its frame, the flood hanging from the top with its wavy
  # lower surface near row 210, the player and the right-hand dump.
  expect_share first 0 0 649 0 100 "$BLACK" "top edge of the field frame"
  # The flood's streaks start one column left of it, on the frame.
  expect_share first 0 0 0 449 98 "$BLACK" "left edge of the field frame"
  expect_share first 20 20 630 170 90 "$POOL_BODY" "flood body"
  local surface
  surface=$(count_colour first 1 185 649 235 $POOL_SURFACE)
  [ "$surface" -ge 600 ] || fail "flood surface: only $surface pixels near row 210"
  expect_sprite first perso.bmp 295 350
  expect_sprite first dump.bmp 523 380
  [ "$(probe sprite "$work/first.ppm" "$RERADOR_DATA/dump2.bmp" 0 380)" -lt 50 ] ||
    fail "the left-hand dump is shown open at the start"

  # Right-hand strip: the troll, its tank at level 100 and the meal line.
  expect_sprite first troll.bmp 655 455
  expect_share first 699 5 699 450 90 "$POOL_SURFACE" "tank frame"
  expect_share first 700 370 789 440 90 "$POOL_BODY" "tank body"
  expect_share first 700 5 789 330 98 "$BLACK" "empty part of the tank"
  expect_share first 690 50 799 50 100 "$WHITE" "meal line"
  expect_text first 660 30 "Score"
  expect_text first 660 40 "+ 1000"

  # Status panel.
  local label x y text
  for label in "125 470 Energy" "125 485 Air" "125 500 Stomach" "25 480 Score 0" \
      "330 460 Bucket" "490 460 Speed"; do
    read -r x y text <<<"$label"
    expect_text first "$x" "$y" "$text"
  done
  expect_text first 400 575 "0 / 300" centre
  expect_text first 560 575 "15.000000" centre
  expect_share first 200 471 300 480 100 "$RED" "full energy bar"
  expect_share first 200 485 300 485 100 "$BLUE" "top of the air bar's frame"
  expect_share first 200 486 300 495 100 "$CYAN" "full air bar"
  expect_share first 200 500 300 500 100 "$STOMACH_FRAME" "top of the stomach bar's frame"
  expect_share first 360 470 440 470 100 "$GREEN" "top of the bucket gauge's frame"
  expect_share first 520 470 520 570 100 "$GREEN" "left side of the speed gauge's frame"
  # At full speed the fill reaches the frame's top row.
  expect_share first 521 470 599 570 100 "$RED" "full speed gauge"
}

# Escape at once: the leave screen, and the rule that it takes a key only
# once five seconds are over; a key typed meanwhile counts at that moment.
# Each case: when the key is pressed, in ms after the screen appeared.
scenario_leave() {
  start_x
  local key_at
  for key_at in 1500 6500; do
    note "leave, then a key after $key_at ms"
    start_game
    wait_window
    local clocks_ms=$game_started_ms
    press Escape
    wait_for_line "Bringing gameover screen." 5
    local shown_ms
    shown_ms=$(now_ms)
    sleep 0.5
    shot leave
    expect_text leave 400 200 "Game over" centre
    local played
    played=$(read_number leave 200 300 "Left game after %i seconds. You made 0 points." 0 60)
    [ "$played" -le $(((shown_ms - clocks_ms) / 1000)) ] ||
      fail "left after about $((shown_ms - clocks_ms)) ms, the screen says $played s"
    expect_share leave 0 0 799 190 100 "$BLACK" "the leave screen's black"

    sleep_until $((shown_ms + key_at))
    press space
    # The screen ends at the later of the key and the end of the five seconds.
    local ends_ms=$((shown_ms + (key_at > 5000 ? key_at : 5000)))
    while [ "$(now_ms)" -lt $((ends_ms - 400)) ]; do
      game_running || fail "the leave screen ended $(($(now_ms) - shown_ms)) ms after it appeared"
      sleep 0.05
    done
    wait_game_end 2 || fail "the game still runs 2 s after the key and the five seconds"
    [ "$game_status" = 0 ] || fail "exit status $game_status after leaving"
    [ "$(game_stdout)" = $'Calling game()\nBringing gameover screen.' ] ||
      fail "standard output: $(game_stdout)"
    [ -z "$(game_stderr)" ] || fail "standard error: $(game_stderr)"
  done
}

# P pauses and Enter resumes; nothing moves meanwhile, the paused seconds are
# not counted, and P still held when Enter is pressed pauses again.
scenario_pause() {
  start_x
  start_game
  wait_window
  local clocks_ms=$game_started_ms paused_ms=0 t0
  shot running1
  sleep 0.5
  shot running2
  expect_different_shots running1 running2 "the flood moves during play"

  t0=$(now_ms)
  press p
  sleep 0.4
  shot paused1 pause
  expect_text paused1 400 200 "GAME PAUSED" centre
  expect_text paused1 266 400 "Press ENTER."
  expect_share paused1 131 101 669 190 100 "$BLACK" "inside of the pause box"
  expect_share paused1 130 100 670 100 100 "$WHITE" "top of the pause box's frame"
  sleep 1
  shot paused2
  expect_same_shots paused1 paused2 "the world moved while paused"
  sleep 2
  # The box goes as soon as the game sees Enter, within a tick of the keydown.
  paused_ms=$((paused_ms + $(now_ms) - t0))
  press Return
  sleep 0.4
  shot resumed1
  expect_no_text resumed1 400 200 "GAME PAUSED" centre
  sleep 0.5
  shot resumed2
  expect_different_shots resumed1 resumed2 "play did not resume"

  note "P held while Enter is pressed"
  t0=$(now_ms)
  bounded xdotool keydown p
  sleep 0.3
  press Return
  sleep 0.4
  shot held
  bounded xdotool keyup p
  expect_text held 400 200 "GAME PAUSED" centre
  sleep 0.5
  shot held2
  expect_same_shots held held2 "the world moved while paused again"
  paused_ms=$((paused_ms + $(now_ms) - t0))
  press Return
  sleep 0.6
  shot resumed3
  expect_no_text resumed3 400 200 "GAME PAUSED" centre

  press Escape
  wait_for_line "Bringing gameover screen." 5
  local played_ms=$(($(now_ms) - clocks_ms - paused_ms)) shown
  sleep 0.5
  shot end
  shown=$(read_number end 200 300 "Left game after %i seconds. You made 0 points." 0 60)
  note "played about $played_ms ms outside the pause; the end screen says $shown s"
  # Each pause drops the second in progress, so up to three less; counting
  # the paused time would add more than four.
  [ "$shown" -le $(((played_ms + 300) / 1000)) ] && [ "$shown" -ge $((played_ms / 1000 - 3)) ] ||
    fail "played about $played_ms ms outside the pause, the end screen says $shown s"
}

# One press of the Pause key pauses once and Enter resumes, every time,
# although the window system never reports that key's release.
scenario_pause_key() {
  start_x
  start_game
  wait_window
  local round
  for round in 1 2; do
    note "Pause key, round $round"
    press Pause
    sleep 0.4
    shot paused
    expect_text paused 400 200 "GAME PAUSED" centre
    sleep 0.5
    shot paused2
    expect_same_shots paused paused2 "the world moved while paused"
    press Return
    sleep 1
    shot resumed1
    expect_no_text resumed1 400 200 "GAME PAUSED" centre
    sleep 0.5
    shot resumed2
    expect_different_shots resumed1 resumed2 "play did not resume after Enter"
  done
}

# Prints which dump the screenshot shows open: right or left.
open_dump() {
  if [ "$(probe sprite "$work/$1.ppm" "$RERADOR_DATA/dump.bmp" 523 380)" -ge 95 ]; then
    echo right
  elif [ "$(probe sprite "$work/$1.ppm" "$RERADOR_DATA/dump2.bmp" 0 380)" -ge 95 ]; then
    echo left
  else
    fail "screenshot $1: neither dump is shown open"
  fi
}

# Pixels of the bucket gauge's fill for CONTENT of CAPACITY: rows from 570 up
# to 570 - content / capacity x 100, truncated, 79 pixels wide.
bucket_fill_pixels() {
  echo $((79 * ((100 * $1 + $2 - 1) / $2 + 1)))
}

expect_bucket() {
  local name=$1 content
  content=$(read_number "$name" 400 575 "%i / 300" 0 300 centre)
  local fill
  fill=$(count_colour "$name" 361 470 439 570 $BUCKET_FILL)
  [ "$fill" -eq "$(bucket_fill_pixels "$content" 300)" ] ||
    fail "screenshot $name: the gauge shows $fill pixels for $content / 300"
  echo "$content"
}

# Rows of the troll's tank below its meal line holding Rerador.
tank_rows() {
  echo $(($(count_colour "$1" 700 51 789 449 $POOL_BODY) / 90))
}

# A round of play: scoop in the flood, carry it to the open dump, empty it.
scenario_play() {
  start_x
  start_game
  wait_window
  shot begin
  local content
  content=$(expect_bucket begin)
  [ "$content" -eq 0 ] || fail "the bucket holds $content at the start"

  press 0.4 Up
  press 1.5 space
  shot fill1
  local first second
  first=$(expect_bucket fill1)
  [ "$first" -ge 20 ] || fail "holding Space in the flood for 1.5 s filled only $first"
  press 1.5 space
  shot fill2 play
  second=$(expect_bucket fill2)
  [ "$second" -ge $((first + 20)) ] || fail "the bucket went from $first to only $second"
  note "bucket $first, then $second / 300"

  local side direction
  side=$(open_dump fill2)
  direction=Left
  [ "$side" = left ] || direction=Right
  note "the $side dump is open"
  press 2 Down "$direction"
  shot at_dump
  expect_sprite at_dump feed.bmp 5 530
  local rows_before score
  rows_before=$(tank_rows at_dump)
  read_number at_dump 25 480 "Score %i " 0 0 >/dev/null
  content=$(expect_bucket at_dump)
  [ "$content" -eq "$second" ] || fail "the bucket went from $second to $content on the way"

  press 1.5 space
  shot dumped
  local left rows_after
  score=$(read_number dumped 25 480 "Score %i " 0 1000)
  left=$(expect_bucket dumped)
  rows_after=$(tank_rows dumped)
  note "score $score, bucket $left, tank rows $rows_before -> $rows_after"
  [ "$score" -ge 20 ] || fail "emptying at the dump for 1.5 s scored only $score"
  [ $((score + left)) -eq "$second" ] ||
    fail "$second units in the bucket, $score scored, but $left left in it"
  [ $((rows_after - rows_before)) -ge $((score / 2)) ] ||
    fail "the tank rose by $((rows_after - rows_before)) rows for $score units"
}

# Standing still until the flood wins: the defeat screen counts the seconds.
scenario_defeat() {
  start_x
  start_game
  wait_window
  local clocks_ms=$game_started_ms
  wait_for_line "Bringing gameover screen." 90
  local lasted_ms=$(($(now_ms) - clocks_ms))
  local shown_ms
  shown_ms=$(now_ms)
  sleep 0.5
  shot defeat
  expect_text defeat 400 200 "Game over" centre
  local seconds
  seconds=$(read_number defeat 400 300 \
    "You were defeated by that damn Rerador factory after %i seconds, with a score of 0." 0 120 centre)
  note "defeated after about $lasted_ms ms; the screen says $seconds s"
  [ "$seconds" -le $((lasted_ms / 1000)) ] && [ "$seconds" -ge $((lasted_ms / 1000 - 2)) ] ||
    fail "defeated after about $lasted_ms ms, the screen says $seconds s"
  sleep_until $((shown_ms + 5200))
  press space
  wait_game_end 3 || fail "the defeat screen does not end on a key after five seconds"
  [ "$game_status" = 0 ] || fail "exit status $game_status after the defeat"
}

# A display number that no X server holds on this machine.
free_display() {
  local n=7000
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do
    n=$((n + 1))
  done
  echo ":$n"
}

# Without a display: status 1, one clear line on standard error, nothing on
# standard output, and no message box program started.
scenario_no_display() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\necho called >>"%s"\n' "$work/xmessage-called" >"$work/bin/xmessage"
  chmod +x "$work/bin/xmessage"
  local display
  for display in unset "$(free_display)"; do
    note "DISPLAY $display"
    if [ "$display" = unset ]; then
      start_game -u DISPLAY PATH="$work/bin:$PATH"
    else
      start_game DISPLAY="$display" PATH="$work/bin:$PATH"
    fi
    wait_game_end 10 || fail "DISPLAY $display: still running after 10 s"
    [ "$game_status" = 1 ] || fail "DISPLAY $display: exit status $game_status"
    [ -z "$(game_stdout)" ] || fail "DISPLAY $display: standard output: $(game_stdout)"
    local err
    err=$(game_stderr)
    [ -n "$err" ] && [ "$(wc -l <"$work/stderr")" -eq 1 ] && [ "$(tail -c1 "$work/stderr" | od -An -c | tr -d ' ')" = '\n' ] ||
      fail "DISPLAY $display: standard error is not one line: $err"
    grep -qi display <<<"$err" || fail "DISPLAY $display: the line does not name the display: $err"
    [ ! -e "$work/xmessage-called" ] || fail "DISPLAY $display: a message box program was started"
  done
}

# The window's close button ends the game promptly with status 0, whatever
# is on the screen. Each case: how to get there before closing.
scenario_close_button() {
  start_x
  local moment
  for moment in play pause end_screen; do
    note "close during $moment"
    start_game
    wait_window
    case $moment in
      pause)
        press p
        sleep 0.4
        shot box
        expect_text box 400 200 "GAME PAUSED" centre
        ;;
      end_screen)
        press Escape
        wait_for_line "Bringing gameover screen." 5
        sleep 0.4
        ;;
    esac
    local sent_ms
    sent_ms=$(now_ms)
    bounded "$E2E_PROBE" close "$window"
    wait_game_end 2 || fail "close during $moment: still running 2 s after the close request"
    note "ended $(($(now_ms) - sent_ms)) ms after the close request"
    [ "$game_status" = 0 ] || fail "close during $moment: exit status $game_status"
    grep -qxF "Bringing gameover screen." "$work/stdout" ||
      fail "close during $moment: standard output: $(game_stdout)"
  done
}

# Two short games left with Escape in the same private HOME: each end screen
# shows the best score and the game's place, the prompt comes once the five
# seconds are over, and `rerador --scores` lists both, the earlier of the two
# equal scores first.
scenario_best_games() {
  start_x
  local game played place
  local -a seconds_played
  for game in 1 2; do
    note "game $game"
    start_game
    wait_window
    # The first game lasts a few seconds more, so that the list tells them apart.
    [ "$game" = 2 ] || sleep 2.5
    press Escape
    wait_for_line "Bringing gameover screen." 5
    local shown_ms
    shown_ms=$(now_ms)
    sleep 0.5
    shot "best$game"
    expect_text "best$game" 400 200 "Game over" centre
    played=$(read_number "best$game" 200 300 "Left game after %i seconds. You made 0 points." 0 60)
    seconds_played+=("$played")
    expect_text "best$game" 400 330 "Best score: 0" centre
    if [ "$game" = 1 ]; then place="New best!"; else place="Place 2 among the best games."; fi
    expect_text "best$game" 400 340 "$place" centre
    [ "$(count_colour "best$game" 300 400 500 407 $GREY)" = 0 ] ||
      fail "the prompt shows during the five seconds"
    sleep_until $((shown_ms + 5300))
    shot "prompt$game"
    [ "$(count_colour "prompt$game" 300 400 500 407 $GREY)" -gt 0 ] ||
      fail "no \"Press a key.\" once the five seconds are over"
    press space
    wait_game_end 3 || fail "the leave screen does not end on a key after five seconds"
    [ "$game_status" = 0 ] || fail "exit status $game_status after game $game"
    [ -z "$(game_stderr)" ] || fail "standard error: $(game_stderr)"
  done
  [ "${seconds_played[0]}" -gt "${seconds_played[1]}" ] ||
    fail "the first game (${seconds_played[0]} s) did not outlast the second (${seconds_played[1]} s)"

  local scores status=0
  scores=$(env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    timeout 10 "$RERADOR_GAME" --scores 2>"$work/scores.err") || status=$?
  note "rerador --scores:"$'\n'"$scores"
  [ "$status" = 0 ] || fail "--scores ended with status $status: $(cat "$work/scores.err")"
  [ -z "$(cat "$work/scores.err")" ] || fail "--scores wrote on standard error: $(cat "$work/scores.err")"
  local -a lines
  mapfile -t lines <<<"$scores"
  [ "${#lines[@]}" = 3 ] || fail "--scores printed ${#lines[@]} lines instead of a heading and two games"
  [[ ${lines[0]} =~ ^Place\ +Score\ +Seconds\ +Ended\ +Date$ ]] || fail "heading: ${lines[0]}"
  local row
  for row in 1 2; do
    [[ ${lines[$row]} =~ ^\ +$row\ +0\ +${seconds_played[$((row - 1))]}\ +left\ +[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}$ ]] ||
      fail "row $row: \"${lines[$row]}\", expected game $row with ${seconds_played[$((row - 1))]} s"
  done
}
