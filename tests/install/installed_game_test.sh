#!/usr/bin/env bash
# Installs the game as a player would and plays it from the installed command:
#   prefix   cmake --install into a folder whose name has spaces, run directly;
#   package  the Debian package built by cpack, unpacked into a private root,
#            run through a symlink in another folder.
# Then the installed tree holds exactly the game's files, the menu entry is
# valid, and the command started from an unrelated folder in a private X server
# opens the game's window, runs the installed program from its data folder, and
# Escape ends it with status 0.
# Usage: installed_game_test.sh MODE BUILD_DIR VERSION BINDIR GAMEDIR DATADIR
#                               SHAREDIR PICTURE...
set -uo pipefail
mode=$1 build=$2 version=$3 bindir=$4 gamedir=$5 datadir=$6 sharedir=$7
shift 7
pictures=("$@")

tmp=$(mktemp -d)
game_pid='' xvfb_pid=''
# The game goes before the X server: with the server gone first it aborts.
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
die() { echo "FAIL: $*"; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

install_with_cmake() {
  prefix="$tmp/game prefix"
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    die "cmake --install failed:"$'\n'"$(cat "$tmp/install.log")"
  command=("$prefix/$bindir/rerador")
}

install_from_package() {
  local arch deb field
  arch=$(dpkg --print-architecture)
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
    die "cpack failed:"$'\n'"$(cat "$tmp/cpack.log")"
  deb="$tmp/package/rerador_${version}_${arch}.deb"
  [ -f "$deb" ] || die "no $(basename "$deb"); cpack made: $(ls "$tmp/package")"
  local -A want=([Package]=rerador [Version]=$version [Architecture]=$arch [Section]=games)
  for field in "${!want[@]}"; do
    [ "$(dpkg-deb -f "$deb" "$field")" = "${want[$field]}" ] ||
      die "control has $field '$(dpkg-deb -f "$deb" "$field")', not '${want[$field]}'"
  done
  [[ "$(dpkg-deb -f "$deb" Maintainer)" =~ \<.+@.+\> ]] || die "no maintainer address"
  [[ ", $(dpkg-deb -f "$deb" Depends)," =~ ,\ liballegro4\.4[\ ,] ]] ||
    die "no dependency on the Allegro 4.4 runtime: $(dpkg-deb -f "$deb" Depends)"
  local root="$tmp/unpacked root"
  dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x failed"
  [ "$(ls -A "$root")" = usr ] || die "the package installs outside /usr: $(ls -A "$root")"
  prefix="$root/usr"
  mkdir -p "$tmp/links"
  ln -s "$prefix/$bindir/rerador" "$tmp/links/rerador"
  command=("$tmp/links/rerador")
}

check_tree() {
  local expected actual p
  expected=$(
    printf '%s\n' "$bindir/rerador" "$gamedir/rerador" "$sharedir/applications/rerador.desktop" \
      "$sharedir/icons/hicolor/64x64/apps/rerador.png" "$sharedir/icons/hicolor/128x128/apps/rerador.png"
    for p in "${pictures[@]}"; do echo "$datadir/$p"; done
  )
  actual=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
  [ "$actual" = "$(sort <<<"$expected")" ] ||
    die "installed files differ from the game's:"$'\n'"$(diff <(sort <<<"$expected") <(echo "$actual"))"
  desktop-file-validate "$prefix/$sharedir/applications/rerador.desktop" ||
    die "the desktop entry is not valid"
  for size in 64x64 128x128; do
    local got
    got=$(identify -format '%m %wx%h' "$prefix/$sharedir/icons/hicolor/$size/apps/rerador.png")
    [ "$got" = "PNG $size" ] || die "icon for $size is '$got'"
  done
}

start_x_server() {
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  wait_for 100 test -s "$tmp/display" || die "Xvfb did not start:"$'\n'"$(cat "$tmp/xvfb.log")"
  export DISPLAY=":$(cat "$tmp/display")"
}

game_window() {
  kill -0 "$game_pid" 2>/dev/null || die "the game ended before showing a window:"$'\n'"$(cat "$tmp/game.out")"
  xdotool search --onlyvisible --classname allegro >"$tmp/window" 2>/dev/null
}

press() {
  xdotool keydown "$1" && sleep 0.1 && xdotool keyup "$1"
}

play_and_leave() {
  local status real_data real_game
  export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
  mkdir -p "$HOME" "$tmp/elsewhere"
  (cd "$tmp/elsewhere" && exec "${command[@]}" >"$tmp/game.out" 2>&1 </dev/null) &
  game_pid=$!
  wait_for 200 game_window || die "no game window within 20 s"

  # The launcher replaced itself with the installed game, in the data folder.
  real_data=$(cd "$prefix/$datadir" && pwd -P)
  real_game=$(readlink -f "$prefix/$gamedir/rerador")
  [ "$(readlink "/proc/$game_pid/cwd")" = "$real_data" ] ||
    die "the game runs in $(readlink "/proc/$game_pid/cwd"), not $real_data"
  [ "$(readlink "/proc/$game_pid/exe")" = "$real_game" ] ||
    die "the running program is $(readlink "/proc/$game_pid/exe"), not $real_game"
  [ "$(tr '\0' ' ' <"/proc/$game_pid/cmdline")" = "rerador " ] ||
    die "the game was started as '$(tr '\0' ' ' <"/proc/$game_pid/cmdline")'"

  xdotool windowfocus --sync "$(head -1 "$tmp/window")" || die "cannot focus the game window"
  press Escape
  # The leave screen takes a key only after five seconds.
  for ((s = 0; s < 20; s++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 1
    press space 2>/dev/null
  done
  kill -0 "$game_pid" 2>/dev/null && die "the game still runs 20 s after Escape"
  wait "$game_pid"
  status=$?
  game_pid=''
  [ "$status" -eq 0 ] || die "the game ended with status $status:"$'\n'"$(cat "$tmp/game.out")"
  grep -qx "Bringing gameover screen." "$tmp/game.out" ||
    die "the game did not reach its end screen:"$'\n'"$(cat "$tmp/game.out")"
}

case "$mode" in
  prefix) install_with_cmake ;;
  package) install_from_package ;;
  *) die "unknown mode $mode" ;;
esac
check_tree
start_x_server
play_and_leave
echo "installed game ($mode): passed"
