#!/usr/bin/env bash
# A bot's game to victory, submitted with `rerador --submit` to the real
# leaderboard (scripts/server.sh: its own PostgreSQL cluster in a temporary
# folder, the server on a free loopback port), is verified and appears on both
# boards with the figures the rules give when the replay is played again.
# Usage: submit_to_server.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1 build=$2
headless=$build/rerador-headless
game=$build/rerador
data=$build/data

tmp=$(mktemp -d /tmp/rerador-leaderboard-XXXXXX)
chmod 755 "$tmp"  # the cluster's owner (postgres, for root) must reach its folder
server_pid=
stop() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap stop EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
# FIELD of the JSON on standard input, by a Python expression on `j`.
json() { python3 -c "import json, sys; j = json.load(sys.stdin); print($1)"; }

# Seed 7's bot reaches the victory near tick 16400; the game goes on after it.
ticks=17000
"$headless" --data "$data" --bot 7 --ticks "$ticks" --record "$tmp/game.replay" >/dev/null ||
  { echo "FAIL the bot's game could not be recorded"; exit 1; }
read -r score seconds < <("$headless" --data "$data" --replay "$tmp/game.replay" |
  sed -nE 's/^replay: score ([0-9]+) seconds ([0-9]+) .*/\1 \2/p')
[ -n "$score" ] || { echo "FAIL the replay does not play again"; exit 1; }

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url=http://127.0.0.1:$port
RERADOR_BUILD=$build bash "$source_dir/scripts/server.sh" "$tmp/server" "$port" >"$tmp/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 300); do
  curl -sf --max-time 2 "$url/api/v1/boards/score" >/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.3
done
curl -sf --max-time 2 "$url/api/v1/boards/score" >/dev/null ||
  { echo "FAIL the server did not start:"; cat "$tmp/server.log"; exit 1; }

player=(env -u http_proxy -u HTTP_PROXY "XDG_CONFIG_HOME=$tmp/config" "XDG_DATA_HOME=$tmp/data")
"${player[@]}" "$game" --submit "$tmp/game.replay" --server "$url" --name "Bot Nine" \
  >"$tmp/out" 2>"$tmp/err"
status=$?
cat "$tmp/out"
[ "$status" -eq 0 ] || { echo "FAIL --submit ended with status $status: $(cat "$tmp/err")"; exit 1; }

score_board=$(curl -sf --max-time 5 "$url/api/v1/boards/score")
victory_board=$(curl -sf --max-time 5 "$url/api/v1/boards/victory")
entry='[e for e in j["entries"] if e["name"] == "Bot Nine"]'
[ "$(json "len($entry)" <<<"$score_board")" = 1 ] || fail "not once on the score board: $score_board"
[ "$(json "len($entry)" <<<"$victory_board")" = 1 ] || fail "not once on the victory board: $victory_board"

# The score board holds the replayed game's score, ticks and seconds.
got=$(json "' '.join(str($entry[0][k]) for k in ('score', 'ticks', 'seconds', 'place'))" <<<"$score_board")
read -r board_score board_ticks board_seconds score_place <<<"$got"
[ "$board_score $board_ticks $board_seconds" = "$score $ticks $seconds" ] ||
  fail "score board: score, ticks, seconds $board_score $board_ticks $board_seconds; replayed $score $ticks $seconds"

# The victory board: the ticks to the victory box, within the game.
got=$(json "' '.join(str($entry[0][k]) for k in ('ticks', 'place'))" <<<"$victory_board")
read -r victory_ticks victory_place <<<"$got"
if ! [ "$victory_ticks" -gt 0 ] 2>/dev/null || [ "$victory_ticks" -gt "$ticks" ]; then
  fail "victory board: ticks $victory_ticks, the game has $ticks"
fi

# What the player read is what the boards say.
mmss() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
for line in "Verified: $score points in $(mmss "$seconds")." \
  "Victory reached after $(mmss $((victory_ticks / 50)))." \
  "Score board: place $score_place" "Victory board: place $victory_place"; do
  grep -qxF -- "$line" "$tmp/out" || fail "--submit did not print '$line'"
done

# Remembered: the same game again, without --server and --name, is the same
# game on the server, already verified.
"${player[@]}" "$game" --submit "$tmp/game.replay" >"$tmp/again" 2>&1 ||
  fail "the second submission: $(cat "$tmp/again")"
[ "$(head -n1 "$tmp/again")" = "$(head -n1 "$tmp/out")" ] ||
  fail "the same replay twice is two games: $(head -n1 "$tmp/out") / $(head -n1 "$tmp/again")"
[ "$(curl -sf --max-time 5 "$url/api/v1/boards/score" | json "len($entry)")" = 1 ] ||
  fail "the second submission made a second entry"

[ "$failures" -eq 0 ] && echo "ok   a bot's victory submitted, verified and on both boards"
[ "$failures" -eq 0 ]
