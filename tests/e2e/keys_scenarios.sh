# The player's keys file, played on the real game: a rebound key walks, the
# default it replaced does not, and a damaged file costs one line and
# nothing else. Uses the harness in lib.sh.

readonly PLAYER_START_X=295 PLAYER_START_Y=350
readonly PLAYER_STEP=15   # pixels a tick at full speed, the speed at the start
readonly PLAYER_MAX_X=589

# Writes the player's keys file (its lines as arguments) where the game
# started by start_game looks for it.
write_keys_file() {
  mkdir -p "$work/config/rerador"
  printf '%s\n' "$@" >"$work/config/rerador/keys.conf"
}

# The row the player stands on in screenshot NAME, in column X, walked up
# from the start by whole steps (at least one): printed, or status 1.
player_row_at() {
  local name=$1 x=$2 y
  for ((y = PLAYER_START_Y - PLAYER_STEP; y >= 0; y -= PLAYER_STEP)); do
    if [ "$(probe sprite "$work/$name.ppm" "$RERADOR_DATA/perso.bmp" "$x" "$y")" -ge 95 ]; then
      echo "$y"
      return 0
    fi
  done
  return 1
}

# True when screenshot NAME shows the player on row Y right of the start,
# by whole steps or at the field's edge.
player_right_of_start() {
  local name=$1 y=$2 x
  for x in $(seq $((PLAYER_START_X + PLAYER_STEP)) "$PLAYER_STEP" "$PLAYER_MAX_X") "$PLAYER_MAX_X"; do
    [ "$(probe sprite "$work/$name.ppm" "$RERADOR_DATA/perso.bmp" "$x" "$y")" -ge 95 ] && return 0
  done
  return 1
}

# Right held, then a short Up as a marker: once the Up shows, the ticks that
# saw Right are past. Prints the row the player stands on, in the start's
# column, or fails when the player is not there (Right walked).
right_then_up() {
  press 0.5 Right
  press 0.05 Up
  local row deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  until shot marker; row=$(player_row_at marker "$PLAYER_START_X"); do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "after Right and Up the player is not above the start in its column"
    fi
    sleep 0.1
  done
  echo "$row"
}

leave_and_end() {
  press Escape
  wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
  sleep 5.2
  press space
  wait_game_end "$SHOW_WITHIN" || fail "the game did not end after leaving"
  [ "$game_status" = 0 ] || fail "exit status $game_status"
}

# walk_right bound to D: Right no longer walks, D does.
scenario_keys_rebound() {
  start_x
  write_keys_file "# mine" "walk_right = D"
  start_game
  wait_window
  local row
  row=$(right_then_up) || exit 1
  note "Right held: the player stayed in its column, on row $row"
  press 0.5 d
  await walked player_right_of_start walked "$row"
  leave_and_end
  [ -z "$(game_stderr)" ] || fail "standard error: $(game_stderr)"
}

# A line with a key name that does not exist: one line naming the file, the
# line and the fault; walk_right keeps Right, and the game plays on.
scenario_keys_damaged() {
  start_x
  write_keys_file "eat = ENTER" "walk_right = D, NOKEY"
  start_game
  wait_window
  press 0.05 Up
  local row deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  until shot up; row=$(player_row_at up "$PLAYER_START_X"); do
    [ "$(now_ms)" -lt "$deadline" ] || fail "Up did not walk the player up"
    sleep 0.1
  done
  press 0.5 Right
  await walked player_right_of_start walked "$row"
  leave_and_end
  local want="rerador: $work/config/rerador/keys.conf line 2: 'NOKEY' is not a key name; walk_right keeps its default keys"
  [ "$(game_stderr)" = "$want" ] || fail "standard error: $(game_stderr)"
}
