# Harness of the end-to-end scenarios: a private X server, the game started
# as a player starts it, real key events, screenshots read at known pixels.
# Every process is started here, remembered by its id and ended by it; every
# wait has a deadline.
#
# Needs: RERADOR_GAME (the built game), RERADOR_DATA (its data folder),
# E2E_PROBE (the probe helper). RERADOR_SCREENSHOTS=DIR keeps the scenarios'
# named screenshots there as PNG.

: "${RERADOR_GAME:?path of the built game}"
: "${RERADOR_DATA:?data folder of the game}"
: "${E2E_PROBE:?path of the probe helper}"

work=$(mktemp -d "${TMPDIR:-/tmp}/rerador-e2e.XXXXXX")
xvfb_pid=
game_pid=
game_status=
window=
game_started_ms=
game_args=()  # the game's command line
game_ready_ms=
helper_pids=()  # other X clients a scenario starts (a window manager...), ended before the server
# The class the game gives its window.
readonly WINDOW_CLASS=rerador

# Colours as a screenshot shows the default palette's indices.
readonly BLACK="0 0 0"          # 0
readonly BLUE="0 0 170"         # 1
readonly GREEN="0 170 0"        # 2
readonly RED="170 0 0"          # 4
readonly GREY="170 170 170"     # 7
readonly CYAN="125 255 255"     # 76
readonly POOL_SURFACE="113 69 56"  # 137
readonly STOMACH_FRAME="65 0 16"   # 183
readonly BUCKET_FILL="32 65 0"     # 190
readonly POOL_BODY="65 48 32"      # 210
readonly WHITE="255 255 255"       # 255

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

note() {
  echo "-- $*"
}

# Runs a tool of the X server's side with a time limit.
bounded() {
  timeout 10 "$@" || fail "$* failed or took more than 10 s"
}

now_ms() {
  local t=${EPOCHREALTIME/./}
  echo $((t / 1000))
}

# Seconds a state the game must reach may take to show on a busy machine.
readonly SHOW_WITHIN=10

# The scenario, its game and its X server run ahead of the machine's other
# work where the user may raise a priority, as a player's foreground game
# would: keys held for a time must reach the game's ticks of that time (a
# starved game runs them late, back to back, after the keys are released),
# and the flood reaches the bottom of the field within about 40 s, whatever
# the screenshots cost.
renice -n -10 -p $$ >/dev/null 2>&1 || true

# Starts Xvfb on a display number it chooses itself (its screen WxH, 800x600
# by default), and returns once a
# client has really been served: the game must never be the first to try.
# -noreset: the server would otherwise reset whenever its last client leaves,
# and refuse a game that connects meanwhile.
start_x() {
  local file="$work/display" deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  Xvfb -displayfd 3 -screen 0 "${1:-800x600}x24" -nolisten tcp -noreset 3>"$file" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  until [ -s "$file" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    [ "$(now_ms)" -lt "$deadline" ] || fail "Xvfb gave no display number within $SHOW_WITHIN s"
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$file")"
  until timeout 5 xdpyinfo >/dev/null 2>&1; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
    [ "$(now_ms)" -lt "$deadline" ] || fail "Xvfb on $DISPLAY accepts no client within $SHOW_WITHIN s"
    sleep 0.05
  done
}

stop_x() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# Starts the game exactly as the README's play command does: from its data
# folder, no arguments (unless game_args holds some); with a fresh HOME so no
# stray allegro.cfg counts, and the best games and replays it records stay in it.
# Extra arguments change its environment, as env(1) takes them.
# Its sound goes to $work/capture.wav, as a sound card would play it, and
# its settings to $work/config.
start_game() {
  mkdir -p "$work/home" "$work/allegro" "$work/config"
  write_sound_capture_config
  (cd "$RERADOR_DATA" && exec env "$@" ALLEGRO="$work/allegro" XDG_CONFIG_HOME="$work/config" \
      SOUND_CAPTURE="$work/capture.wav" HOME="$work/home" \
      XDG_DATA_HOME="$work/home/.local/share" "$RERADOR_GAME" "${game_args[@]}" \
      >"$work/stdout" 2>"$work/stderr") &
  game_pid=$!
  game_status=
  window=
  game_started_ms=$(now_ms)
}

# ALSA's default device writes a WAV file, in step with the wall clock.
write_sound_capture_config() {
  local config=$here/../../scripts/sound-capture
  cp "$config/asoundrc" "$work/home/.asoundrc"
  cp "$config/allegro.cfg" "$work/allegro/allegro.cfg"
}

game_running() {
  [ -z "$game_status" ] && kill -0 "$game_pid" 2>/dev/null
}

# Waits up to SECONDS for the game to end; its exit status lands in
# game_status. Returns 1 when it is still running then.
wait_game_end() {
  local deadline=$(($(now_ms) + ${1} * 1000))
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
  if [ -z "$game_status" ]; then
    game_status=0
    wait "$game_pid" || game_status=$?
  fi
  return 0
}

# Ends the game if it still runs: as a player closes the window first (the
# library does not shut down cleanly on a signal), by signals after that.
stop_game() {
  [ -n "$game_pid" ] || return 0
  if game_running && [ -n "$window" ] && [ -n "$xvfb_pid" ]; then
    timeout 5 "$E2E_PROBE" close "$window" 2>/dev/null || true
    wait_game_end 3 || true
  fi
  if game_running; then
    kill "$game_pid" 2>/dev/null || true
    wait_game_end 3 || { kill -KILL "$game_pid" 2>/dev/null || true; wait_game_end 5 || true; }
  fi
  game_pid=
  window=
}

stop_helpers() {
  local pid
  for pid in "${helper_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  helper_pids=()
}

cleanup() {
  stop_game
  stop_helpers
  stop_x
  if [ "${E2E_KEEP:-}" = 1 ]; then
    echo "kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# Waits for the game's window and gives it the keyboard focus; then waits
# for the first frames to be on the screen. game_ready_ms: when the game was
# seen to start its game (its clocks start after that).
wait_window() {
  local deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  window=
  until [ -n "$window" ]; do
    game_running || fail "the game ended before its window appeared: $(cat "$work/stderr")"
    [ "$(now_ms)" -lt "$deadline" ] || fail "no game window within $SHOW_WITHIN s"
    window=$(timeout 5 xdotool search --onlyvisible --classname "$WINDOW_CLASS" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] || sleep 0.05
  done
  bounded xdotool mousemove 400 300
  bounded xdotool windowfocus --sync "$window"
  wait_for_line "Calling game()" "$SHOW_WITHIN"
  game_ready_ms=$(now_ms)
  await ready shows_text ready 330 460 "Bucket"
}

# Sleeps until the now_ms clock reads MS (at once when that has passed).
sleep_until() {
  local left=$(($1 - $(now_ms)))
  [ "$left" -gt 0 ] || return 0
  sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
}

# Waits up to SECONDS for an exact line on the game's standard output.
wait_for_line() {
  local line=$1 deadline=$(($(now_ms) + $2 * 1000))
  until grep -qxF -- "$line" "$work/stdout"; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "no \"$line\" on standard output within $2 s"
    sleep 0.02
  done
}

# Holds KEYS (one or several keysyms) for SECONDS, 0.1 by default: a held key
# is seen by the game's 50 Hz poll, a bare tap may fall between two polls.
# One xdotool does it all: starting a second one for the release may take
# longer than the hold itself on a busy machine.
press() {
  local hold=0.1
  if [[ $1 =~ ^[0-9.]+$ ]]; then
    hold=$1
    shift
  fi
  bounded xdotool keydown "$@" sleep "$hold" keyup "$@"
}

# Screenshot of the whole screen as $work/NAME.ppm; with RERADOR_SCREENSHOTS
# set, also kept there as NAME.png.
shot() {
  local name=$1
  bounded import -window root -depth 8 "ppm:$work/$name.ppm"
  if [ -n "${RERADOR_SCREENSHOTS:-}" ] && [ -n "${2:-}" ]; then
    mkdir -p "$RERADOR_SCREENSHOTS"
    bounded convert "$work/$name.ppm" -strip "$RERADOR_SCREENSHOTS/$2.png"
  fi
}

probe() {
  "$E2E_PROBE" "$@"
}

# Takes screenshot NAME again and again until CHECK (a command and its
# arguments) holds, for up to SHOW_WITHIN seconds: a loaded machine may show
# a state some time after the game reached it.
await() {
  local name=$1 deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  shift
  until shot "$name"; "$@" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "screenshot $name: not within $SHOW_WITHIN s: $*"
    sleep 0.1
  done
}

# shows_text SHOT X Y TEXT [centre]
shows_text() {
  probe text "$work/$1.ppm" "${@:2}"
}

hides_text() {
  ! probe text "$work/$1.ppm" "${@:2}"
}

shots_differ() {
  ! cmp -s "$work/$1.ppm" "$work/$2.ppm"
}

# expect_text SHOT X Y TEXT [centre]
expect_text() {
  probe text "$work/$1.ppm" "${@:2}" || fail "screenshot $1: \"$4\" is not shown at $2,$3"
}

# Number of pixels of COLOUR (three words) in the inclusive rectangle.
count_colour() {
  local name=$1 x0=$2 y0=$3 x1=$4 y1=$5
  shift 5
  probe count "$work/$name.ppm" "$x0" "$y0" "$x1" "$y1" $* | cut -d' ' -f1
}

# expect_share SHOT X0 Y0 X1 Y1 MIN_PERCENT COLOUR WHAT
expect_share() {
  local name=$1 x0=$2 y0=$3 x1=$4 y1=$5 min=$6 colour=$7 what=$8
  local hits total
  read -r hits total < <(probe count "$work/$name.ppm" "$x0" "$y0" "$x1" "$y1" $colour)
  [ $((hits * 100)) -ge $((min * total)) ] ||
    fail "screenshot $name: $what: only $hits of $total pixels in ($x0,$y0)-($x1,$y1) are ($colour)"
}

# expect_sprite SHOT PICTURE X Y: the picture is drawn with its top-left corner there.
expect_sprite() {
  local share
  share=$(probe sprite "$work/$1.ppm" "$RERADOR_DATA/$2" "$3" "$4")
  [ "$share" -ge "${5:-95}" ] || fail "screenshot $1: $2 at $3,$4: only $share% of it is shown"
}

# read_number SHOT X Y FORMAT LO HI [centre]: the number shown in that text.
read_number() {
  probe number "$work/$1.ppm" "${@:2}" || fail "screenshot $1: no \"$4\" with $5..$6 at $2,$3"
}

# expect_seconds_played CLOCKS_MS LEFT_OUT_MS WHAT [FEWER]: after Escape,
# waits for the end screen and reads the seconds it says were played. The
# clocks ran from CLOCKS_MS but not for LEFT_OUT_MS of it (WHAT: "the pause"),
# so the seconds are no more than the rest, with a second's margin for a key
# the game sees late; given FEWER, no fewer than the rest less FEWER seconds.
expect_seconds_played() {
  local clocks_ms=$1 left_out_ms=$2 what=$3 fewer=${4:-}
  wait_for_line "Bringing gameover screen." "$SHOW_WITHIN"
  local played_ms=$(($(now_ms) - clocks_ms - left_out_ms)) shown
  sleep 0.5
  shot end
  shown=$(read_number end 200 300 "Left game after %i seconds. You made 0 points." 0 60)
  note "played about $played_ms ms outside $what ($left_out_ms ms); the end screen says $shown s"
  if [ "$shown" -gt $(((played_ms + 1000) / 1000)) ] ||
    { [ -n "$fewer" ] && [ "$shown" -lt $((played_ms / 1000 - fewer)) ]; }; then
    fail "played about $played_ms ms outside $what, the end screen says $shown s"
  fi
}

# Takes screenshot NAME once the screen has settled: two shots a moment
# apart that are the same, for up to SHOW_WITHIN seconds. A shot taken as
# soon as a box's text shows may hold the rows the game is still sending.
settled_shot() {
  local name=$1 deadline=$(($(now_ms) + SHOW_WITHIN * 1000))
  shot "$name"
  while :; do
    sleep 0.2
    mv "$work/$name.ppm" "$work/$name.before.ppm"
    shot "$name"
    cmp -s "$work/$name.ppm" "$work/$name.before.ppm" && break
    [ "$(now_ms)" -lt "$deadline" ] || fail "screenshot $name: the screen did not settle within $SHOW_WITHIN s"
  done
  rm -f "$work/$name.before.ppm"
}

expect_same_shots() {
  cmp -s "$work/$1.ppm" "$work/$2.ppm" || fail "screenshots $1 and $2 differ: $3"
}

# The game's console, as one string each, for exact comparisons.
game_stdout() {
  cat "$work/stdout"
}

game_stderr() {
  cat "$work/stderr"
}
