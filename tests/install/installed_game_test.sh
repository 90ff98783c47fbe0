#!/usr/bin/env bash
# Installs the game as a player would and plays it from the installed command:
#   prefix   cmake --install into a folder whose name has spaces, run directly;
#   package  the Debian package built by cpack, unpacked into a private root,
#            run through a symlink in another folder.
# Then the installed tree holds exactly the game's files; the menu entry, the
# AppStream metadata and the manual page are valid (and the package passes
# lintian but for the warnings the README explains); the installed command
# answers the command-line cases; started from an unrelated folder in a
# private X server it opens the game's window, with the class the menu entry
# names and the game's icon, runs the installed program from its data folder,
# and Escape ends it with status 0. A prefix install is then removed as the
# README says, leaving nothing.
# Usage: installed_game_test.sh MODE BUILD_DIR VERSION BINDIR LAUNCHERDIR GAMEDIR
#                               DATADIR SHAREDIR APP_ID PICTURE...
set -uo pipefail
mode=$1 build=$2 version=$3 bindir=$4 launcherdir=$5 gamedir=$6 datadir=$7 sharedir=$8 app_id=$9
shift 9
pictures=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
manifest="$build/install_manifest.txt"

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
  put_back_manifest
  rm -rf "$tmp"
}
# cmake --install, and cpack's own install, rewrite the build's list of
# installed files: the player's own install keeps its list. The two modes
# rewrite the one list, so ctest runs them one at a time (their
# RESOURCE_LOCK).
manifest_taken=
take_manifest() {
  manifest_taken=1
  [ -f "$manifest" ] && cp -p "$manifest" "$tmp/manifest.saved"
}
put_back_manifest() {
  [ -n "$manifest_taken" ] || return 0
  if [ -f "$tmp/manifest.saved" ]; then
    mv "$tmp/manifest.saved" "$manifest"
  else
    rm -f "$manifest"
  fi
  manifest_taken=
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
  take_manifest
  prefix="$tmp/game prefix"
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    die "cmake --install failed:"$'\n'"$(cat "$tmp/install.log")"
  command=("$prefix/$bindir/rerador")
}

install_from_package() {
  local arch deb field
  arch=$(dpkg --print-architecture)
  take_manifest
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
    die "cpack failed:"$'\n'"$(cat "$tmp/cpack.log")"
  put_back_manifest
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
  check_lintian "$deb"
  local root="$tmp/unpacked root"
  dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x failed"
  [ "$(ls -A "$root")" = usr ] || die "the package installs outside /usr: $(ls -A "$root")"
  prefix="$root/usr"
  mkdir -p "$tmp/links"
  ln -s "$prefix/$bindir/rerador" "$tmp/links/rerador"
  command=("$tmp/links/rerador")
}

# lintian on the package: no error, and no warning but those the README
# lists (under "Lintian") with the reason each stays.
check_lintian() {
  local allowed tag
  allowed=$(sed -n '/^### Lintian/,/^#/p' "$source_dir/README.md" | sed -n 's/^- `\([a-z0-9-]*\)`.*/\1/p')
  lintian --tag-display-limit 0 "$1" >"$tmp/lintian.log" 2>&1
  grep -q '^E: ' "$tmp/lintian.log" && die "lintian reports errors:"$'\n'"$(cat "$tmp/lintian.log")"
  for tag in $(sed -n 's/^W: [^ ]* \([a-z0-9-]*\).*/\1/p' "$tmp/lintian.log" | sort -u); do
    grep -qx -- "$tag" <<<"$allowed" ||
      die "lintian warns $tag, which the README does not explain:"$'\n'"$(cat "$tmp/lintian.log")"
  done
}

check_tree() {
  local expected actual p doc=$sharedir/doc/rerador
  expected=$(
    printf '%s\n' "$launcherdir/rerador" "$gamedir/rerador" "$sharedir/applications/rerador.desktop" \
      "$sharedir/icons/hicolor/64x64/apps/rerador.png" "$sharedir/icons/hicolor/128x128/apps/rerador.png" \
      "$doc/copyright" "$doc/changelog.Debian.gz" "$sharedir/man/man6/rerador.6.gz" \
      "$sharedir/metainfo/$app_id.metainfo.xml"
    for p in "${pictures[@]}"; do echo "$datadir/$p"; done
  )
  actual=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
  [ "$actual" = "$(sort <<<"$expected")" ] ||
    die "installed files differ from the game's:"$'\n'"$(diff <(sort <<<"$expected") <(echo "$actual"))"
  [ -L "$prefix/$bindir/rerador" ] &&
    [ "$(readlink -f "$prefix/$bindir/rerador")" = "$(readlink -f "$prefix/$launcherdir/rerador")" ] ||
    die "$bindir/rerador is not a link to $launcherdir/rerador"
  desktop-file-validate "$prefix/$sharedir/applications/rerador.desktop" ||
    die "the desktop entry is not valid"
  appstreamcli validate --no-net "$prefix/$sharedir/metainfo/$app_id.metainfo.xml" >"$tmp/appstream.log" 2>&1 ||
    die "the AppStream metadata is not valid:"$'\n'"$(cat "$tmp/appstream.log")"
  check_manual "$prefix/$sharedir/man"
  for size in 64x64 128x128; do
    local got
    got=$(identify -format '%m %wx%h' "$prefix/$sharedir/icons/hicolor/$size/apps/rerador.png")
    [ "$got" = "PNG $size" ] || die "icon for $size is '$got'"
  done
}

# The manual page, as `man rerador` shows it once installed: it renders
# without a warning and has every section a user looks for.
check_manual() {
  local section
  MANWIDTH=80 man --warnings -M "$1" rerador >"$tmp/man.txt" 2>"$tmp/man.err" </dev/null ||
    die "man rerador failed: $(cat "$tmp/man.err")"
  [ ! -s "$tmp/man.err" ] || die "the manual page renders with warnings: $(cat "$tmp/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION CONTROLS OPTIONS FILES "EXIT STATUS"; do
    grep -qx "$section" "$tmp/man.txt" || die "the manual page has no $section section"
  done
}

# The server must take clients before the game comes; -noreset keeps it
# from resetting between them.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  wait_for 100 test -s "$tmp/display" || die "Xvfb did not start:"$'\n'"$(cat "$tmp/xvfb.log")"
  export DISPLAY=":$(cat "$tmp/display")"
  wait_for 100 xdpyinfo >/dev/null 2>&1 || die "Xvfb on $DISPLAY takes no client"
}

# The window as a desktop sees it: the class the menu entry names, and an icon.
check_window() {
  local window=$1 class startup
  class=$(xprop -id "$window" WM_CLASS) || die "xprop cannot read the window"
  startup=$(sed -n 's/^StartupWMClass=//p' "$prefix/$sharedir/applications/rerador.desktop")
  [ "$class" = "WM_CLASS(STRING) = \"rerador\", \"$startup\"" ] ||
    die "the window's class is '$class'; the menu entry names '$startup'"
  local icon
  icon=$(xprop -id "$window" _NET_WM_ICON) || die "xprop cannot read the window's icon"
  [[ $icon == "_NET_WM_ICON(CARDINAL) = "*"Icon (64 x 64):"* ]] ||
    die "the window has no 64x64 icon: ${icon:0:200}"
}

# Removes the prefix install as the README says, then nothing is left of it.
remove_prefix_install() {
  xargs -d '\n' rm -f -- <"$manifest" || die "removing the listed files failed"
  rmdir "$prefix/$gamedir" "$prefix/$datadir" "$prefix/$sharedir/doc/rerador" ||
    die "the game's folders are not empty after the removal"
  local left
  left=$(find "$prefix" ! -type d)
  [ -z "$left" ] || die "the removal left: $left"
}

game_window() {
  kill -0 "$game_pid" 2>/dev/null || die "the game ended before showing a window:"$'\n'"$(cat "$tmp/game.out")"
  xdotool search --onlyvisible --classname rerador >"$tmp/window" 2>/dev/null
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

  check_window "$(head -1 "$tmp/window")"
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
bash "$source_dir/tests/shell/command_line.sh" "${version%-*}" "$source_dir/README.md" "$source_dir/packaging/rerador.6.in" "${command[@]}" ||
  die "the installed command fails command-line cases"
start_x_server
play_and_leave
[ "$mode" = prefix ] && remove_prefix_install
echo "installed game ($mode): passed"
