#!/usr/bin/env bash
# The launcher starts the program beside it, from the data folder beside it,
# with the caller's arguments as they came, however it is reached and
# whatever the caller's folder and environment hold.
# Usage: launcher_test.sh LAUNCHER PROBE LAUNCHERDIR GAMEDIR DATADIR
# (the last three relative to the install prefix, as the build records them).
set -uo pipefail
launcher=$1 probe=$2 bindir=$3 gamedir=$4 datadir=$5

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0 passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The real tree, in a folder whose name has spaces and whose path is longer
# than a first guess at its length, with the probe as the game.
deep=$(printf 'a-folder-deep-down/%.0s' {1..15})a-folder-deep-down
root="$tmp/a prefix with spaces/$deep"
mkdir -p "$root/$bindir" "$root/$gamedir" "$root/$datadir"
cp "$launcher" "$root/$bindir/rerador"
cp "$probe" "$root/$gamedir/rerador"
real_data=$(cd "$root/$datadir" && pwd -P)

# A decoy tree of the same shape: a launcher that resolved its paths from the
# caller's folder, argv[0] or a symlink's folder would land here and start the
# impostor, which says so.
decoy="$tmp/decoy"
mkdir -p "$decoy/$bindir" "$decoy/$gamedir" "$decoy/$datadir" "$tmp/impostors" "$tmp/elsewhere"
for fake in "$decoy/$gamedir/rerador" "$decoy/$bindir/rerador" "$tmp/impostors/rerador"; do
  printf '#!/bin/sh\necho IMPOSTOR\n' >"$fake"
  chmod +x "$fake"
done
printf 'echo IMPOSTOR from a start-up file\n' >"$tmp/impostors/startup.sh"
ln -s "$root/$bindir/rerador" "$decoy/$bindir/linked"
ln -s "../decoy/$bindir/linked" "$tmp/elsewhere/chained"

expected="cwd=$real_data
arg=rerador
display=:42"

# name | caller's folder | command (run by bash -c, with DISPLAY=:42 set)
cases=(
  "absolute path|$decoy/$bindir|\"$root/$bindir/rerador\""
  "relative path from a decoy's folder|$decoy/$bindir|\"../../a prefix with spaces/$deep/$bindir/rerador\""
  "symlink in a decoy's folder|$decoy/$bindir|./linked"
  "relative symlink to a symlink|$tmp/elsewhere|./chained"
  "argv[0] naming the decoy|$decoy/$bindir|exec -a \"$decoy/$bindir/rerador\" \"$root/$bindir/rerador\""
  "impostor first on PATH|$tmp/elsewhere|PATH=\"$tmp/impostors:\$PATH\" \"$root/$bindir/rerador\""
  "empty PATH|$tmp/elsewhere|PATH= \"$root/$bindir/rerador\""
  "shell start-up and word-splitting variables|$tmp/elsewhere|IFS=/ CDPATH=\"$decoy\" BASH_ENV=\"$tmp/impostors/startup.sh\" ENV=\"$tmp/impostors/startup.sh\" \"$root/$bindir/rerador\""
)
for row in "${cases[@]}"; do
  IFS='|' read -r name folder command <<<"$row"
  out=$(cd "$folder" && DISPLAY=:42 bash -c "$command" 2>&1)
  status=$?
  if [ "$status" -ne 0 ] || [ "$out" != "$expected" ]; then
    fail "$name: status $status, output:"$'\n'"$out"
  else
    passes=$((passes + 1))
  fi
done

# Errors: a clear line on standard error, a non-zero status, and no game.
run_error_case() {
  local name=$1 want_status=$2 want_text=$3; shift 3
  local out status
  out=$(cd "$tmp/elsewhere" && "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want_status" ] || [[ "$out" != *"$want_text"* ]] || [[ "$out" == *cwd=* ]]; then
    fail "$name: status $status (wanted $want_status), output:"$'\n'"$out"
  else
    passes=$((passes + 1))
  fi
}

# Arguments reach the game one for one, untouched by any shell: blanks,
# quotes, globs, expansions, an empty one and option-like words.
args=(--help "two words" "" '*' '$(echo no)' "it's" --version -)
out=$(cd "$tmp/elsewhere" && DISPLAY=:42 "$root/$bindir/rerador" "${args[@]}" 2>&1)
want="cwd=$real_data"$'\n'"arg=rerador"
for a in "${args[@]}"; do want+=$'\n'"arg=$a"; done
want+=$'\n'"display=:42"
if [ "$out" != "$want" ]; then
  fail "arguments passed on: output:"$'\n'"$out"$'\n'"wanted:"$'\n'"$want"
else
  passes=$((passes + 1))
fi
mv "$root/$datadir" "$root/$datadir.gone"
run_error_case "no data folder" 1 "cannot enter the game's data folder $root/$bindir/" "$root/$bindir/rerador"
mv "$root/$datadir.gone" "$root/$datadir"
rm "$root/$gamedir/rerador"
run_error_case "no game" 1 "cannot start the game $root/$bindir/" "$root/$bindir/rerador"

echo "launcher: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
