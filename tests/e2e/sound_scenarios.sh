# End-to-end scenarios of the game's sound: what the real game plays is
# captured into $work/capture.wav (see start_game) and read back with
# capture.py. The capture's clock is tied to the wall clock at one heard
# moment (the music stopping on B), and every timing is loose: the sound
# thread of a busy machine may lag.

capture() {
  python3 "$here/capture.py" "$1" "$work/capture.wav" "${@:2}"
}

# calc EXPRESSION: its value, to the millisecond.
calc() {
  awk "BEGIN { printf \"%.3f\", $1 }"
}

# check EXPRESSION MESSAGE: the awk expression holds.
check() {
  awk "BEGIN { exit !($1) }" || fail "$2"
}

readonly HEARD=0.01     # of full scale: a sound is playing
readonly QUIET=0.003    # below any sound of the game
readonly SILENT=0.0005  # nothing at all

# The music starts with the game; B stops it; holding Space in the flood is
# heard as the slosh within half a second of the bucket starting to fill;
# after M nothing more is heard, whatever the player does. The capture is
# read once the game has ended and ALSA has written all of it. A busy
# machine may stall the sound thread, so the capture's clock is tied to the
# wall clock close to each moment measured: a bite just before Space, and
# the slosh's end just after its release.
scenario_sound_play() {
  start_x
  start_game
  wait_window
  sleep 3.5  # past the first change of dump, three seconds in
  press 0.3 b
  sleep 0.5
  press 0.4 Up
  sleep 0.3
  local bite_at space_at release_at m_at
  bite_at=$(now_ms)
  press Return
  sleep_until $((bite_at + 800))
  space_at=$(now_ms)
  bounded xdotool keydown space
  sleep 1.2
  shot filling
  release_at=$(now_ms)
  bounded xdotool keyup space
  press 0.5 Down  # out of the flood, where the air comes back
  sleep 0.3
  m_at=$(now_ms)
  press 0.3 m
  sleep 0.3
  press 0.5 Up
  press 1 space
  sleep 0.5
  stop_game
  local content
  content=$(expect_bucket filling)
  [ "$content" -ge 20 ] || fail "holding Space in the flood filled only $content"
  [ "$(settings_file)" = "sound off music off " ] || fail "settings after B and M: $(settings_file)"

  local music_on
  music_on=$(capture onset 0 "$HEARD")
  [ "$music_on" != none ] || fail "nothing was heard in the game's first seconds"
  check "$music_on < 1.5" "the music started only $music_on s into the capture"
  check "$(capture peak "$music_on" "$(calc "$music_on + 1.5")") > $HEARD" "the music does not go on"
  local b_heard
  b_heard=$(capture end "$(calc "$music_on + 0.5")" "$QUIET")
  [ "$b_heard" != none ] || fail "the music did not stop after B"
  note "music from $music_on s, stopped by B at $b_heard s"

  # After the music, the bite comes first, then the slosh.
  local bite_on bite_off want got
  bite_on=$(capture onset "$(calc "$b_heard + 0.1")" "$HEARD")
  [ "$bite_on" != none ] || fail "the bite was not heard"
  want=$(python3 "$here/capture.py" pitch "$RERADOR_DATA/bite.wav")
  got=$(capture pitch "$bite_on" "$(calc "$bite_on + 0.1")")
  check "$got / $want < 1.06 && $want / $got < 1.06" "the first sound after B is at $got Hz, the bite at $want Hz"
  bite_off=$(capture end "$bite_on" "$QUIET")

  local fill_on expected
  expected=$(calc "$bite_on + ($space_at - $bite_at) / 1000")
  fill_on=$(capture onset "$bite_off" "$HEARD")
  [ "$fill_on" != none ] || fail "filling the bucket was not heard"
  note "bite at $bite_on s, Space down at $expected s, the slosh heard at $fill_on s"
  check "$fill_on >= $expected - 0.15" "a sound at $fill_on s, before Space ($expected s)"
  check "$fill_on <= $expected + 0.5" "the slosh came at $fill_on s, Space was down at $expected s"
  want=$(python3 "$here/capture.py" pitch "$RERADOR_DATA/fill.wav")
  got=$(capture pitch "$fill_on" "$(calc "$fill_on + 0.2")")
  check "$got / $want < 1.06 && $want / $got < 1.06" "the sound heard is at $got Hz, the slosh at $want Hz"

  # The last slosh ends at most its own length after the release; M fades
  # whatever still sounds, and a tenth of a second or two passes before that.
  local fill_off after_m
  fill_off=$(capture end "$fill_on" "$QUIET")
  after_m=$(calc "$fill_off - 0.3 + ($m_at - $release_at) / 1000 + 0.3")
  check "$(capture peak "$after_m" 1e9) < $SILENT" "sound after M (from $after_m s of the capture)"
}

# Without any sound device: one line says so, and the game plays.
scenario_sound_no_device() {
  start_x
  : >"$work/no-devices.conf"
  start_game ALSA_CONFIG_PATH="$work/no-devices.conf"
  wait_window
  [ "$(game_stderr)" = "rerador: no sound device found; playing without sound" ] ||
    fail "standard error: $(game_stderr)"
  press 0.4 Up
  press 1.2 space
  shot filled
  local content
  content=$(expect_bucket filled)
  [ "$content" -ge 20 ] || fail "holding Space in the flood filled only $content"
  [ ! -e "$work/capture.wav" ] || fail "sound went to ALSA's file after all"
  stop_game
}

settings_file() {
  cat "$work/config/rerador/sound.conf" 2>/dev/null | grep -v '^#' | tr '\n' ' '
}

# --mute starts silent and is not remembered; B and M are, for the next game;
# a damaged settings file gives the defaults with one line and is kept aside.
scenario_sound_settings() {
  start_x
  game_args=(--mute)
  start_game
  wait_window
  sleep 1.5
  check "$(capture peak 0 1e9) < $SILENT" "--mute: sound was heard"
  press 0.3 b
  sleep 0.3
  stop_game
  [ "$(settings_file)" = "sound on music off " ] || fail "after B: settings $(settings_file)"

  note "sound on, music off"
  game_args=()
  start_game
  wait_window
  sleep 2.5
  # The dump ticks from one second in; the music would have started at once.
  local first
  first=$(capture onset 0 "$HEARD")
  [ "$first" != none ] || fail "nothing was heard with the sound on"
  check "$first > 0.8" "a sound $first s into the capture, with the music off"
  press 0.3 m
  sleep 0.3
  stop_game
  [ "$(settings_file)" = "sound off music off " ] || fail "after M: settings $(settings_file)"

  note "all sound off"
  start_game
  wait_window
  sleep 3.5
  check "$(capture peak 0 1e9) < $SILENT" "sound was heard after M in the game before"
  stop_game

  note "damaged settings"
  printf 'sound of\n' >"$work/config/rerador/sound.conf"
  start_game
  wait_window
  sleep 1
  local err
  err=$(game_stderr)
  [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "sound.conf" <<<"$err" ||
    fail "standard error with a damaged settings file: $err"
  ls "$work/config/rerador/"sound.conf.damaged-* >/dev/null 2>&1 || fail "the damaged file was not kept"
  check "$(capture onset 0 "$HEARD") < 1" "no music with the default settings"
  stop_game
}
