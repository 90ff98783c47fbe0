#!/usr/bin/env bash
# The game's command line, as a user meets it: each case runs COMMAND with
# its arguments and checks the exit status and both output streams. Run on
# the built game and on the installed command alike.
# Usage: command_line.sh VERSION README MANPAGE COMMAND...
set -uo pipefail
version=$1 readme=$2 manpage=$3
shift 3
command=("$@")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL $1: $2"; failures=$((failures + 1)); }

# name | arguments (words split on blanks; '' is an empty one) | status |
# standard output: "help", "version", "" (nothing) | standard error: "" or
# the words its one line must hold (split on "+")
cases=(
  "help|--help|0|help|"
  "version|--version|0|version|"
  "unknown option|--bogus|2||'--bogus'+--help"
  "unexpected argument|play|2||'play'+--help"
  "empty argument|''|2||''+--help"
  "refused line does nothing|--version --bogus|2||'--bogus'"
  "option after a word|--help extra|2||'extra'"
  "scale 0|--scale 0|2||'0'+--help"
  "scale 5|--scale 5|2||'5'+--help"
  "scale with a unit|--scale 2x|2||'2x'+--help"
  "scale signed|--scale +2|2||'+2'+--help"
  "scale empty|--scale ''|2||''+--help"
  "scale without its N|--scale|2||'--scale'"
  "fullscreen with a value|--fullscreen yes|2||'yes'"
  "fullscreen joined to a value|--fullscreen=1|2||'--fullscreen=1'"
  "window and fullscreen|--window --fullscreen|2||'--fullscreen'"
  "window twice|--window --window|2||'--window'"
  "no such set of keys|--keys nonsense|2||'nonsense'+desktop-safe"
  "server without submit|--server http://127.0.0.1:9|2||--submit+'--server'"
  "name without submit|--name someone|2||--submit+'--name'"
)

# The README's controls, "keys|action" per row: the help shows the same.
controls=$(awk '/^## Controls/ {on = 1; next}
  on && /^\|/ {table = 1; if ($0 !~ /^\| *key *\|/ && $0 !~ /^\|[- |]*$/) print; next}
  table {exit}' "$readme" | sed -E 's/^\| *(.*[^ ]) *\| *(.*[^ ]) *\|$/\1|\2/')
[ -n "$controls" ] || fail "README" "no controls table found in $readme"

check_help() {
  local out=$1 keys action
  grep -q '^usage: rerador' "$out" || return 1
  grep -q '^Exit status' "$out" || return 1
  while IFS='|' read -r keys action; do
    grep -qF -- "$keys" "$out" && grep -qF -- "$action" "$out" || { echo "no control: $keys"; return 1; }
  done <<<"$controls"
}

for row in "${cases[@]}"; do
  IFS='|' read -r name words want_status want_out want_err <<<"$row"
  args=()
  for w in $words; do
    if [ "$w" = "''" ]; then args+=(""); else args+=("$w"); fi
  done
  "${command[@]}" "${args[@]}" >"$tmp/out" 2>"$tmp/err" </dev/null
  status=$?
  if [ "$status" -ne "$want_status" ]; then
    fail "$name" "exit status $status, expected $want_status: $(head -c 300 "$tmp/err")"
    continue
  fi
  case $want_out in
    help) check_help "$tmp/out" >"$tmp/why" || { fail "$name" "not the help: $(cat "$tmp/why")"; continue; } ;;
    version) [ "$(cat "$tmp/out")" = "rerador $version" ] || { fail "$name" "printed '$(cat "$tmp/out")'"; continue; } ;;
    "") [ ! -s "$tmp/out" ] || { fail "$name" "standard output: $(head -c 300 "$tmp/out")"; continue; } ;;
  esac
  if [ -z "$want_err" ]; then
    [ ! -s "$tmp/err" ] || { fail "$name" "standard error: $(head -c 300 "$tmp/err")"; continue; }
  else
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || { fail "$name" "not one line on standard error: $(cat "$tmp/err")"; continue; }
    ok=1
    IFS='+' read -ra words_err <<<"$want_err"
    for w in "${words_err[@]}"; do grep -qF -- "$w" "$tmp/err" || ok=0; done
    [ "$ok" = 1 ] || { fail "$name" "standard error does not name ${want_err//+/ and }: $(cat "$tmp/err")"; continue; }
  fi
  echo "ok   $name"
done

# The manual page's controls and options are the help's: each control's
# text starts with what the help says of those keys, and the options are the
# same set.
failures_before=$failures
"${command[@]}" --help >"$tmp/help" 2>/dev/null
man_controls=$(awk '/^\.SH/ {on = ($2 == "CONTROLS"); next}
  on && prev == ".TP" {keys = substr($0, 4); prev = $0; next}
  on && keys != "" {print keys "|" $0; keys = ""}
  {prev = $0}' "$manpage")
[ -n "$man_controls" ] || fail "manual page" "no controls found in $manpage"
while IFS='|' read -r keys text; do
  help_line=$(grep -F -- "  $keys  " "$tmp/help" | head -n1)
  action=$(sed -E 's/^ +//; s/ {2,}/|/' <<<"$help_line" | cut -d'|' -f2)
  if [ -z "$help_line" ] || [ "${text#"$action"}" = "$text" ]; then
    fail "manual page" "control \"$keys\": \"$text\", the help says \"$action\""
  fi
done <<<"$man_controls"
man_options=$(awk '/^\.SH/ {on = ($2 == "OPTIONS"); next}
  on && prev == ".TP" {print $2}
  {prev = $0}' "$manpage" | sed 's/\\-/-/g' | sort)
help_options=$(awk '/^Options:/ {on = 1; next} on && /^$/ {exit} on {print $1}' "$tmp/help" | sort)
[ -n "$man_options" ] && [ "$man_options" = "$help_options" ] ||
  fail "manual page" "options $(echo $man_options), the help's $(echo $help_options)"
[ "$failures" -ne "$failures_before" ] || echo "ok   manual page"

# --keys prints the keys in force over a player's file, and the
# desktop-safe set, each with the file's place.
mkdir -p "$tmp/config/rerador"
echo "fire = RSHIFT" >"$tmp/config/rerador/keys.conf"
for set in "" desktop-safe; do
  want="fire = RSHIFT"
  [ -z "$set" ] || want="fire = X, JOY_B3"
  # shellcheck disable=SC2086
  XDG_CONFIG_HOME="$tmp/config" "${command[@]}" --keys $set >"$tmp/out" 2>"$tmp/err" </dev/null
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$tmp/err" ] || ! grep -qxF "$want" "$tmp/out" ||
      ! grep -qF "$tmp/config/rerador/keys.conf" "$tmp/out"; then
    fail "keys $set" "exit status $status, standard error '$(cat "$tmp/err")': $(head -c 300 "$tmp/out")"
  else
    echo "ok   keys $set"
  fi
done

# No argument starts the game as before: here without a display, so it says
# so in one line and exits with status 1.
env -u DISPLAY "${command[@]}" >"$tmp/out" 2>"$tmp/err" </dev/null
status=$?
if [ "$status" -ne 1 ] || [ "$(cat "$tmp/err")" != "rerador: cannot start the Allegro library: no X display could be opened (is DISPLAY set?)" ]; then
  fail "no argument" "exit status $status: $(cat "$tmp/err")"
else
  echo "ok   no argument"
fi

[ "$failures" -eq 0 ]
