# The scenarios, one function each: what a player does and what the player
# must then see on the screen and the console. Uses the harness in lib.sh.

# True when screenshot NAME shows the flood's wavy surface across the field,
# near row 210 where it starts. At first it rises a row about every 8 ticks
# (50 a second): the band reaches as far down as it can have come since the
# game started, with a margin. The streaks cross it here and there.
flood_surface_shown() {
  local risen=$((($(now_ms) - game_started_ms) * 50 / 7000))
  [ "$(count_colour "$1" 1 185 649 $((235 + risen)) $POOL_SURFACE)" -ge 600 ]
}

# The first frames: field, flood, player, open dump, troll, tank, panel.
scenario_start() {
  start_x
  start_game
  wait_window
  local first_ms
  shot first start
  first_ms=$(now_ms)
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
  await surface flood_surface_shown surface
  expect_sprite first perso.bmp 295 350
  # The right-hand dump is open for the first 150 ticks (3 s), and the tank
  # leaks from its first level: both are sure only when the screenshot was
  # taken less than 3 s after the game said it starts.
  local early=
  if [ $((first_ms - game_ready_ms)) -lt 3000 ]; then
    early=1
    expect_sprite first dump.bmp 523 380
    [ "$(probe sprite "$work/first.ppm" "$RERADOR_DATA/dump2.bmp" 0 380)" -lt 50 ] ||
      fail "the left-hand dump is shown open at the start"
  else
    note "first screenshot $((first_ms - game_ready_ms)) ms after the start: the dumps and tank may have changed"
    open_dump first >/dev/null
  fi

  # Right-hand strip: the troll, its tank at level 100 and the meal line.
  expect_sprite first troll.bmp 655 455
  expect_share first 699 5 699 450 90 "$POOL_SURFACE" "tank frame"
  if [ -n "$early" ]; then
    expect_share first 700 370 789 440 90 "$POOL_BODY" "tank body"
  else
    expect_share first 700 430 789 440 90 "$POOL_BODY" "bottom of the tank body"
  fi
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
    wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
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
    # It appeared before the line was seen, by as much as a busy machine
    # delays this script: a second's margin, still far from a screen that
    # took the early key at once.
    local ends_ms=$((shown_ms + (key_at > 5000 ? key_at : 5000)))
    while [ "$(now_ms)" -lt $((ends_ms - 1000)) ]; do
      game_running || fail "the leave screen ended $(($(now_ms) - shown_ms)) ms after it appeared"
      sleep 0.05
    done
    wait_game_end "$SHOW_WITHIN" || fail "the game still runs $SHOW_WITHIN s after the key and the five seconds"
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
  await running2 shots_differ running1 running2

  t0=$(now_ms)
  # Held for longer than a few ticks, so that a game the machine keeps
  # waiting still sees it.
  press 0.3 p
  await paused1 shows_text paused1 400 200 "GAME PAUSED" centre
  shot paused1 pause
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
  await resumed1 hides_text resumed1 400 200 "GAME PAUSED" centre
  sleep 0.5
  await resumed2 shots_differ resumed1 resumed2

  note "P held while Enter is pressed"
  t0=$(now_ms)
  bounded xdotool keydown p
  sleep 0.3
  press Return
  sleep 0.4
  await held shows_text held 400 200 "GAME PAUSED" centre
  bounded xdotool keyup p
  sleep 0.5
  shot held2
  expect_same_shots held held2 "the world moved while paused again"
  paused_ms=$((paused_ms + $(now_ms) - t0))
  press Return
  await resumed3 hides_text resumed3 400 200 "GAME PAUSED" centre

  press Escape
  # Each pause drops the second in progress, so up to three less; the game
  # sees each key somewhat after it was pressed, a second's margin at most on
  # a busy machine, while counting the paused time would add more than four.
  expect_seconds_played "$clocks_ms" "$paused_ms" "the pause" 3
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
    await paused shows_text paused 400 200 "GAME PAUSED" centre
    sleep 0.5
    shot paused2
    expect_same_shots paused paused2 "the world moved while paused"
    press Return
    await resumed1 hides_text resumed1 400 200 "GAME PAUSED" centre
    sleep 0.5
    await resumed2 shots_differ resumed1 resumed2
  done
}

# Prints which dump the screenshot shows open: right or left. The player may
# stand in front of it; a closed dump shows under half of the open picture.
open_dump() {
  local right left
  right=$(probe sprite "$work/$1.ppm" "$RERADOR_DATA/dump.bmp" 523 380)
  left=$(probe sprite "$work/$1.ppm" "$RERADOR_DATA/dump2.bmp" 0 380)
  if [ "$right" -ge 60 ] && [ "$right" -gt "$left" ]; then
    echo right
  elif [ "$left" -ge 60 ]; then
    echo left
  else
    fail "screenshot $1: neither dump is shown open ($right% of the right one, $left% of the left one)"
  fi
}

# Pixels of the bucket gauge's fill for CONTENT of CAPACITY: rows from 570 up
# to 570 - content / capacity x 100, truncated, 79 pixels wide.
bucket_fill_pixels() {
  echo $((79 * ((100 * $1 + $2 - 1) / $2 + 1)))
}

# The bucket's content once the game has drawn it twice the same: out of the
# flood with no key held it no longer changes, but a busy machine may show it
# late.
settled_bucket() {
  local name=$1 last=-1 now deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  while :; do
    shot "$name"
    now=$(expect_bucket "$name")
    [ "$now" != "$last" ] || break
    [ "$(now_ms)" -lt "$deadline" ] || fail "screenshot $name: the bucket still changes after $SHOW_WITHIN s"
    last=$now
    sleep 0.3
  done
  echo "$now"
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

# Walks to the dump open now until its hint shows that the player is there
# and stays shown once the bucket's reading has settled; prints the bucket's
# content, read in screenshot at_dump.
reach_open_dump() {
  local deadline=$(($(now_ms) + 3 * SHOW_WITHIN * 1000)) side direction content
  while :; do
    until shot at_dump; [ "$(probe sprite "$work/at_dump.ppm" "$RERADOR_DATA/feed.bmp" 5 530)" -ge 95 ]; do
      [ "$(now_ms)" -lt "$deadline" ] || fail "the player did not reach an open dump"
      side=$(open_dump at_dump) || exit 1
      direction=Left
      [ "$side" = left ] || direction=Right
      note "the $side dump is open" >&2
      # The player stops at the field's edge, which is within the dump's reach.
      press 1 Down "$direction"
    done
    content=$(settled_bucket at_dump) || exit 1
    [ "$(probe sprite "$work/at_dump.ppm" "$RERADOR_DATA/feed.bmp" 5 530)" -lt 95 ] || break
  done
  echo "$content"
}

# A round of play: scoop in the flood, carry it to the open dump, empty it.
scenario_play() {
  start_x
  start_game
  wait_window
  # The flood reaches the bottom of the field within about 40 s of play, so
  # screenshots are only taken on the way and read later, unless what they
  # show decides the next move.
  shot begin

  # How far a held key carries and how much Space fills depend on how many
  # ticks the game saw them held: the rules guarantee only that the gauge
  # rises. So up in short steps, scooping at each, until the bucket shows
  # that the player is in the flood, and out again soon: there the player
  # runs out of air, and then of energy.
  local first=0 deadline=$(($(now_ms) + 2 * SHOW_WITHIN * 1000))
  until [ "$first" -gt 0 ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the player never reached the flood"
    press 0.05 Up
    press 0.3 space
    shot fill
    first=$(expect_bucket fill)
  done
  press 0.5 space
  shot fill play
  press 1 Down

  # The dumps take turns at being open, for times the score sets: walk to
  # the one open now; should it close before the bucket is emptied there,
  # walk to the other.
  local score=0 attempt rows_before left
  for attempt in 1 2 3; do
    content=$(reach_open_dump)
    cp "$work/at_dump.ppm" "$work/before_dumping.ppm"
    press 1.5 space
    left=$(settled_bucket dumped)
    score=$(read_number dumped 25 480 "Score %i " 0 1000)
    [ "$score" -eq 0 ] || break
    note "the dump closed before anything was emptied"
  done
  local rows_after begin_content
  begin_content=$(expect_bucket begin)
  [ "$begin_content" -eq 0 ] || fail "the bucket holds $begin_content at the start"
  first=$(expect_bucket fill)
  note "bucket $first / 300 in the flood"
  # The tank takes the units but leaks meanwhile, by as much as the time the
  # screenshots took: its rows are only reported.
  rows_before=$(tank_rows before_dumping)
  rows_after=$(tank_rows dumped)
  note "score $score, bucket $left, tank rows $rows_before -> $rows_after"
  [ "$score" -gt 0 ] || fail "emptying at the dump for 1.5 s scored nothing"
  # Nothing fills the bucket out of the flood; a tick or two more of Space
  # may have been seen in it after the screenshot there.
  [ "$content" -ge "$first" ] || fail "the bucket went from $first down to $content on the way"
  read_number before_dumping 25 480 "Score %i " 0 0 >/dev/null
  [ $((score + left)) -eq "$content" ] ||
    fail "$content units in the bucket, $score scored, but $left left in it"
}

# Standing still until the flood wins: the defeat screen counts the seconds.
scenario_defeat() {
  start_x
  start_game
  wait_window
  local clocks_ms=$game_started_ms ready_ms=$game_ready_ms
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
  # The clocks start after the game said it starts; this script sees both
  # lines late by as much as a busy machine delays it.
  local counted_ms=$((shown_ms - ready_ms))
  [ "$seconds" -le $((lasted_ms / 1000)) ] && [ "$seconds" -ge $((counted_ms / 1000 - 3)) ] ||
    fail "defeated after about $lasted_ms ms, the screen says $seconds s"
  sleep_until $((shown_ms + 5200))
  press space
  wait_game_end "$SHOW_WITHIN" || fail "the defeat screen does not end on a key after five seconds"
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
        press 0.3 p
        await box shows_text box 400 200 "GAME PAUSED" centre
        ;;
      end_screen)
        press Escape
        wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
        sleep 0.4
        ;;
    esac
    local sent_ms
    sent_ms=$(now_ms)
    bounded "$E2E_PROBE" close "$window"
    wait_game_end "$SHOW_WITHIN" || fail "close during $moment: still running $SHOW_WITHIN s after the close request"
    note "ended $(($(now_ms) - sent_ms)) ms after the close request"
    [ "$game_status" = 0 ] || fail "close during $moment: exit status $game_status"
    grep -qxF "Bringing gameover screen." "$work/stdout" ||
      fail "close during $moment: standard output: $(game_stdout)"
  done
}

# A short game played with real keys is recorded; the headless driver's
# replay of it comes to the same score and seconds, and the window's replay
# shows the same frame under the same pause and the same end screen, with a
# line saying it was a replay.
scenario_replay() {
  : "${RERADOR_HEADLESS:?path of the headless driver}"
  start_x
  start_game
  wait_window
  press 0.3 p
  await paused shows_text paused 400 200 "GAME PAUSED" centre
  settled_shot paused
  press Return
  note "into the flood, fill, out to the open dump, empty, leave"
  press 0.4 Up
  press 1.5 space
  shot filled
  local side direction=Left
  side=$(open_dump filled)
  [ "$side" = left ] || direction=Right
  press 2 Down "$direction"
  press 1.5 space
  shot dumped
  local score seconds
  score=$(read_number dumped 25 480 "Score %i " 0 1000)
  press Escape
  wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
  sleep 0.5
  shot ended
  local summary="Left game after %i seconds. You made $score points."
  seconds=$(read_number ended 200 300 "$summary" 0 60)
  summary="Left game after $seconds seconds. You made $score points."
  note "$summary"
  sleep 5
  press space
  wait_game_end "$SHOW_WITHIN" || fail "the leave screen does not end"
  [ "$game_status" = 0 ] || fail "exit status $game_status after leaving: $(game_stderr)"

  local folder="$work/home/.local/share/rerador/replays" recorded
  recorded=$(find "$folder" -name '*.replay' 2>/dev/null)
  [ "$(echo "$recorded" | grep -c .)" = 1 ] || fail "not one replay in $folder: $recorded"
  note "recorded $(stat -c %s "$recorded") bytes"

  "$RERADOR_HEADLESS" --data "$RERADOR_DATA" --replay "$recorded" >"$work/headless.txt" 2>&1 ||
    fail "the headless replay did not match: $(cat "$work/headless.txt")"
  grep -qx "replay: score $score seconds $seconds ticks [0-9]* end leave" "$work/headless.txt" ||
    fail "the headless replay came to: $(grep '^replay:' "$work/headless.txt")"

  note "the replay in the window"
  game_args=(--replay "$recorded")
  start_game
  wait_window
  await replay_paused shows_text replay_paused 400 200 "GAME PAUSED" centre
  settled_shot replay_paused
  expect_same_shots paused replay_paused "the replay's frame under the pause"
  wait_for_line "Bringing gameover screen." 30
  sleep 0.5
  shot replay_ended
  expect_text replay_ended 400 200 "Game over" centre
  expect_text replay_ended 200 300 "$summary"
  expect_text replay_ended 400 320 "This was a replay." centre
  sleep 5
  press space
  wait_game_end "$SHOW_WITHIN" || fail "the replay's end screen does not end"
  [ "$game_status" = 0 ] || fail "exit status $game_status after the replay: $(game_stderr)"
  [ "$(find "$folder" -name '*.replay' | grep -c .)" = 1 ] || fail "the replay was recorded again"
  game_args=()
}

# A replay whose seconds its ticks could not have counted (a short recorded
# game claiming an hour): the window plays it, its end screen shows the
# seconds of its ticks, and the game says on one line why the replay is
# refused, with exit status 1.
scenario_replay_refused() {
  : "${RERADOR_HEADLESS:?path of the headless driver}" "${WRITE_FORGERIES:?path of write_forgeries}"
  printf '150\nesc\n' >"$work/short.keys"
  "$RERADOR_HEADLESS" --data "$RERADOR_DATA" --script "$work/short.keys" \
    --record "$work/short.replay" >/dev/null || fail "the short game was not recorded"
  mkdir -p "$work/forged"
  "$WRITE_FORGERIES" "$work/short.replay" "$work/forged" || fail "no forgeries written"
  start_x
  game_args=(--replay "$work/forged/seconds-padded.replay")
  start_game
  wait_window
  wait_for_line "Bringing gameover screen." 30
  sleep 0.5
  shot ended
  expect_text ended 200 300 "Left game after 3 seconds. You made 0 points."
  sleep 5
  press space
  wait_game_end "$SHOW_WITHIN" || fail "the refused replay's end screen does not end"
  [ "$game_status" = 1 ] || fail "exit status $game_status after a refused replay"
  local refusals
  refusals=$(game_stderr | grep -c "^rerador: the replay is refused: its 3600 seconds could not have been counted") || true
  [ "$refusals" = 1 ] || fail "not one line refusing the replay: $(game_stderr)"
  game_args=()
}

# True when screenshot NAME shows the end screen's "Press a key." (grey).
prompt_shown() {
  [ "$(count_colour "$1" 300 400 500 407 $GREY)" -gt 0 ]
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
    wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
    local shown_ms
    shown_ms=$(now_ms)
    sleep 0.5
    shot "best$game"
    expect_text "best$game" 400 200 "Game over" centre
    played=$(read_number "best$game" 200 300 "Left game after %i seconds. You made 0 points." 0 60)
    seconds_played+=("$played")
    expect_text "best$game" 400 330 "Best score: 0" centre
    # A game without a point heads the empty table, but is not cheered for it.
    if [ "$game" = 1 ]; then
      hides_text "best$game" 400 340 "New best!" centre || fail "a game of 0 points is called a new best"
    else
      expect_text "best$game" 400 340 "Place 2 among the best games." centre
    fi
    ! prompt_shown "best$game" || fail "the prompt shows during the five seconds"
    sleep_until $((shown_ms + 5000))
    await "prompt$game" prompt_shown "prompt$game"
    press space
    wait_game_end "$SHOW_WITHIN" || fail "the leave screen does not end on a key after five seconds"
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

# The moment of a game at which signal_game sends its signal: the game is
# brought there first.
bring_to_moment() {
  case $1 in
    play) sleep 0.5 ;;
    pause)
      press 0.3 p
      await box shows_text box 400 200 "GAME PAUSED" centre
      ;;
    sound_keys)
      # M and B write the sound settings: the signal comes while they are held.
      press 0.05 m
      bounded xdotool keydown b
      ;;
    after_escape) bounded xdotool keydown Escape ;;
    end_screen)
      press Escape
      wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
      sleep 0.4
      ;;
    end_prompt)
      press Escape
      wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
      sleep 5.5
      ;;
    defeat_screen)
      wait_for_line "Bringing gameover screen." 90
      sleep 0.4
      ;;
    twice) sleep 0.5 ;;
  esac
}

# How the table must name a game signalled at MOMENT: closed while it was in
# play, else as it ended; right after Escape, either, by who came first.
ending_after() {
  case $1 in
    play | pause | sound_keys | twice) echo window-closed ;;
    after_escape) echo "escape|window-closed" ;;
    defeat_screen) echo defeat ;;
    *) echo escape ;;
  esac
}

# One game brought to MOMENT and sent SIGNAL (a name, TERM...).
signal_game() {
  local moment=$1 signal=$2 number status
  number=$(kill -l "$signal")
  rm -rf "$work/home/.local/share" "$work/config"
  start_game
  wait_window
  bring_to_moment "$moment"
  kill -s "$signal" "$game_pid"
  [ "$moment" != twice ] || kill -s INT "$game_pid" 2>/dev/null || true
  wait_game_end "$SHOW_WITHIN" || fail "$signal at $moment: still running $SHOW_WITHIN s later"
  bounded xdotool keyup Escape b
  status=$game_status
  echo "$signal $moment $status" >>"$work/signal-statuses"
  [ "$status" != 134 ] || fail "$signal at $moment: aborted (134): $(game_stderr)"
  if [ "$moment" = twice ]; then
    # The first signal's status, or the second's when it cut the closing short.
    [ "$status" = $((128 + number)) ] || [ "$status" = $((128 + $(kill -l INT))) ] ||
      fail "$signal then INT during play: exit status $status"
  else
    [ "$status" = $((128 + number)) ] || fail "$signal at $moment: exit status $status: $(game_stderr)"
  fi

  local scores
  scores=$(env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    timeout 10 "$RERADOR_GAME" --scores 2>&1) || fail "$signal at $moment: --scores: $scores"
  # Cut short by a second signal, a write may leave its new file beside the
  # old one (the next game removes it), never a damaged file.
  local left_behind=(-name '*.new-*' -o -name '*.damaged-*')
  [ "$moment" != twice ] || left_behind=(-name '*.damaged-*')
  [ -z "$(find "$work/home" "$work/config" "${left_behind[@]}" 2>/dev/null)" ] ||
    fail "$signal at $moment: left behind: $(find "$work/home" "$work/config" "${left_behind[@]}")"
  [ "$moment" != twice ] || return 0

  local table="$work/home/.local/share/rerador/best-games.txt" line id ending replay
  line=$(sed -n 2p "$table" 2>/dev/null)
  [ -n "$line" ] || fail "$signal at $moment: the game is not among the best games"
  ending=$(echo "$line" | cut -d' ' -f3)
  id=$(echo "$line" | cut -d' ' -f6)
  [[ $ending =~ ^($(ending_after "$moment"))$ ]] ||
    fail "$signal at $moment: recorded as $ending, not $(ending_after "$moment")"
  replay="$work/home/.local/share/rerador/replays/$id.replay"
  [ -f "$replay" ] || fail "$signal at $moment: no replay $id"
  "$RERADOR_HEADLESS" --data "$RERADOR_DATA" --replay "$replay" >"$work/headless.txt" 2>&1 ||
    fail "$signal at $moment: the replay does not verify: $(tail -n 3 "$work/headless.txt")"
}

# SIGTERM, SIGINT and SIGHUP end the game as the close button does, at every
# moment: the game is recorded (as closed while it was in play), its replay
# verifies, nothing is left behind, and the status is 128 + the signal's
# number, never an abort. E2E_SIGNAL_ROUNDS repeats the whole run; each round
# sends one of the three on the defeat screen, which takes a whole game.
scenario_signals() {
  : "${RERADOR_HEADLESS:?path of the headless driver}"
  start_x
  local round signal moment signals=(TERM INT HUP)
  for round in $(seq "${E2E_SIGNAL_ROUNDS:-1}"); do
    for signal in "${signals[@]}"; do
      for moment in play pause sound_keys after_escape end_screen end_prompt twice; do
        note "round $round: SIG$signal at $moment"
        signal_game "$moment" "$signal"
      done
    done
    signal=${signals[$(((round - 1) % 3))]}
    note "round $round: SIG$signal on the defeat screen"
    signal_game defeat_screen "$signal"
  done
  note "exit statuses (signal, moment, status):"$'\n'"$(sort "$work/signal-statuses" | uniq -c)"
}
