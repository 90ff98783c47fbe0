#!/usr/bin/env bash
# A bot game to victory is verified and ranked on both boards with the
# figures the rules reproduce; another player's copies of it, a body that
# would squat a name, a game dated ahead of the present or made with other
# rules, every kind of bad submission and every replay write_forgeries forges
# are refused with their status code and reason, and reach no board; the
# operator's removals take games and players off the boards.
#   api_test.sh BUILD_DIR WRITE_FORGERIES
source "$(dirname "$0")/lib.sh" "$1"
forger=$2
here=$(cd "$(dirname "$0")" && pwd)

start_cluster
start_server --workers 1 --rate 1000

# A client that sends half a request and then nothing is let go after the
# server's timeout (10 s); it runs while the rest of the test does.
python3 - "$port" >"$work/slow" 2>&1 <<'PY' &
import socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nabc")
s.settimeout(60)
start = time.monotonic()
while s.recv(4096):
    pass
print("closed after %.0f s" % (time.monotonic() - start))
PY
slow_client=$!
other_pids+=("$slow_client")

# --- A real game to victory, verified from its own run.
bot_replay 7 17000 "$work/victory.replay"
answer=$(submit "$work/victory.replay" alice "$key_a")
[ "${answer%% *}" = 202 ] || fail "a good game was answered $answer"
id=$(jq -r .id <<<"${answer#* }")
[ "$(jq -r .status <<<"${answer#* }")" = queued ] || fail "a new game is not queued: $answer"
verdict=$(wait_verdict "$id")
replayed=$("$headless_bin" --data "$data" --replay "$work/victory.replay" | grep '^replay:')
read -r _ _ score _ seconds _ ticks _ _ <<<"$replayed"
[ "$(jq -r .status <<<"$verdict")" = verified ] || fail "the bot's game was not verified: $verdict"
[ "$(jq .score <<<"$verdict")" = "$score" ] || fail "score $(jq .score <<<"$verdict"), replayed $score"
[ "$(jq .ticks <<<"$verdict")" = "$ticks" ] || fail "ticks differ from the replay: $verdict"
[ "$(jq .seconds <<<"$verdict")" = "$seconds" ] || fail "seconds differ from the replay: $verdict"
victory_ticks=$(jq .victory_ticks <<<"$verdict")
[ "$victory_ticks" != null ] && [ "$victory_ticks" -lt "$ticks" ] ||
  fail "a game past the victory has no victory tick: $verdict"
[ "$(jq -c .places <<<"$verdict")" = '{"score":1,"victory":1}' ] || fail "places: $verdict"

for board in score victory; do
  entry=$(curl -s "$(url /api/v1/boards/$board)" | jq -c '.entries[0]')
  [ "$(jq -r .game <<<"$entry")" = "$id" ] || fail "the $board board lacks the game: $entry"
  [ "$(jq -r .name <<<"$entry")" = alice ] && [ "$(jq .score <<<"$entry")" = "$score" ] ||
    fail "the $board board's entry: $entry"
done
entry=$(curl -s "$(url /api/v1/boards/victory)" | jq -c '.entries[0]')
[ "$(jq .ticks <<<"$entry")" = "$victory_ticks" ] &&
  [ "$(jq .seconds <<<"$entry")" = $((victory_ticks / 50)) ] ||
  fail "the victory board does not time the run to the box: $entry"

# The same bytes again are the same game, still 202; the file comes back whole.
again=$(submit "$work/victory.replay" alice "$key_a")
[ "$again" = "202 {\"id\":\"$id\",\"status\":\"verified\"}" ] || fail "a resubmission: $again"
[ "$(sql "SELECT count(*) FROM games")" = 1 ] || fail "a resubmission made a second game"
curl -s -o "$work/back.replay" "$(url "/games/$id/replay")"
cmp -s "$work/back.replay" "$work/victory.replay" || fail "the replay did not come back whole"

# A second player's worse game ranks below, and a player keeps only their best.
bot_replay 3 6000 "$work/short.replay"
short=$(submit "$work/short.replay" bob "$key_b")
short_id=$(jq -r .id <<<"${short#* }")
wait_verdict "$short_id" >/dev/null
bot_replay 4 5000 "$work/shorter.replay"
worse=$(submit "$work/shorter.replay" bob "$key_b")
worse_verdict=$(wait_verdict "$(jq -r .id <<<"${worse#* }")")
names=$(curl -s "$(url /api/v1/boards/score)" | jq -r '[.entries[] | "\(.place):\(.name)"] | join(" ")')
[ "$names" = "1:alice 2:bob" ] || fail "the score board reads $names"
[ "$(jq -c .places <<<"$worse_verdict")" = '{"score":null,"victory":null}' ] ||
  fail "a player's lesser game has a place: $worse_verdict"
[ "$(curl -s "$(url /api/v1/boards/victory)" | jq '.entries | length')" = 1 ] ||
  fail "a game without victory is on the victory board"

# submit_and_wait FILE NAME KEY: prints "STATUS REASON-OR-RESULT": the door's
# answer when it refused, else the game's verdict (its status and reason).
submit_and_wait() {
  local answer verdict
  answer=$(submit "$1" "$2" "$3")
  if [ "${answer%% *}" != 202 ]; then
    echo "${answer%% *} $(jq -r .error <<<"${answer#* }")"
    return
  fi
  verdict=$(wait_verdict "$(jq -r .id <<<"${answer#* }")")
  echo "$(jq -r .status <<<"$verdict") $(jq -r '.reason // .id' <<<"$verdict")"
}
on_board() {
  curl -s "$(url "/api/v1/boards/$1")" | jq -r '.entries[].name'
}
alice_day=$(date -u +%F)

# --- Theft, squatting and the present: each attack gets its answer and
# reason, and no attacker's name reaches a board. The copies are made from
# alice's verified game (victory.replay, seed 7 past its victory), from a
# game of the same seed cut shorter, and from one of frank's seed carried on
# longer: games of one seed play the same world minute for minute.
bot_replay 7 14000 "$work/seven-cut.replay"
sed 's/^date .*/date 2020-01-01T00:00:00Z/' "$work/victory.replay" >"$work/redated.replay"
sed -e 's/^game .*/game 9.9.9/' -e 's/^score .*/score 99999/' "$work/victory.replay" >"$work/reheaded.replay"
bot_replay 8 4000 "$work/dave.replay"
head -c 1 "$work/dave.replay" >"$work/squat.replay"
bot_replay 2 12000 "$work/frank.replay"
bot_replay 2 21000 "$work/two-long.replay"
bot_replay 10 9000 "$work/erin.replay"
sed 's/^game .*/game 0.9.0/' "$work/erin.replay" >"$work/old-version.replay"
bot_replay 3 12000 "$work/forged-from.replay"
mkdir "$work/forged"
"$forger" "$work/forged-from.replay" "$work/forged" || fail "write_forgeries failed"
cp "$work/forged/dated-a-year-ahead.replay" "$work/ahead.replay"
key_t=$(printf 'f%.0s' $(seq 64))
key_t2=$(printf 'e%.0s' $(seq 64))
key_d=$(printf '1%.0s' $(seq 64))
key_e=$(printf '2%.0s' $(seq 64))
key_f=$(printf '3%.0s' $(seq 64))
# Frank's game, which a longer copy below carries on from.
[ "$(submit_and_wait "$work/frank.replay" frank "$key_f" | cut -d' ' -f1)" = verified ] ||
  fail "frank's game was not verified"
# case          file               name   key     answer    reason (a part of it)
while IFS='|' read -r case file name key answer reason; do
  got=$(submit_and_wait "$work/$file" "$name" "$key")
  [ "${got%% *}" = "$answer" ] || fail "$case: answered $got, expected $answer"
  grep -qF -- "$reason" <<<"${got#* }" || fail "$case: the reason is ${got#* }, expected $reason"
  echo "attack: $case: $got"
done <<CASES
same file, another name|victory.replay|thief|$key_t|409|this game was submitted first by alice on $alice_day
re-dated copy|redated.replay|thief|$key_t|409|this game was submitted first by alice on $alice_day
re-headed copy|reheaded.replay|thief|$key_t|409|this game was submitted first by alice on $alice_day
changed ending|seven-cut.replay|thief|$key_t|refused|this game was submitted first by alice on $alice_day
carried on|two-long.replay|thief2|$key_t2|refused|this game was submitted first by frank on $alice_day
her own copy again|redated.replay|alice|$key_a|verified|$id
a refused body first|squat.replay|dave|$key_t2|refused|not a replay
then dave's real game|dave.replay|dave|$key_d|verified|
dated a year ahead|ahead.replay|mallory|$key_t|refused|more than a day after the present
an old version|old-version.replay|erin|$key_e|refused|the game was made with version 0.9.0; this server runs the rules of version
CASES
for board in score victory; do
  on_board "$board" | grep -qxE 'thief|thief2|mallory|erin' && fail "an attacker reached the $board board"
done
on_board score | grep -qx dave || fail "dave's real game is not on the board after a refused body"
# Only a verified game's file is served; a refused one leaves its verdict alone.
squat_id=$(sha256sum "$work/squat.replay" | cut -d' ' -f1)
[ "$(curl -s -o /dev/null -w '%{http_code}' "$(url "/games/$squat_id/replay")")" = 404 ] ||
  fail "a refused game's file is served"
[ "$(sql "SELECT count(*) FROM games WHERE id = '$squat_id'")" = 0 ] || fail "a refused body is kept"
[ "$(sql "SELECT size || ' ' || reason FROM refusals WHERE hash = '$squat_id'")" = "1 not a replay of this game" ] ||
  fail "a refused body's verdict is not kept"

# --- Refusals by the verifier: stored, then refused with the reason; none
# reaches a board. Carol's game (past the unlock, so that it reads the
# clock) is hers alone, so that the rules judge it.
bot_replay 5 9000 "$work/carol.replay"
sed 's/^score \(.*\)/score 99999/' "$work/carol.replay" >"$work/edited-score.replay"
sed 's/^seconds \(.*\)/seconds 100/' "$work/carol.replay" >"$work/forged-seconds.replay"
python3 "$here/shift_clock.py" "$work/carol.replay" "$work/clock.replay" 86400
head -c 300 "$work/carol.replay" >"$work/truncated.replay"
head -c 4000 /dev/urandom >"$work/junk.replay"
sed '1s/.*/rerador replay 99/' "$work/carol.replay" >"$work/format.replay"
printf 'P6\n1 1\n255\nabc' >"$work/picture.replay"
key_c=$(printf 'c%.0s' $(seq 64))
# case           reason (a part of it)
while read -r case reason; do
  got=$(submit_and_wait "$work/$case.replay" carol "$key_c")
  [ "${got%% *}" = refused ] || fail "$case was not refused: $got"
  grep -qi -- "$reason" <<<"${got#* }" || fail "$case: the reason is $got"
done <<'CASES'
edited-score     did not come to the recorded end
forged-seconds   seconds
clock            did not come to the recorded end
truncated        cut short
junk             not a replay
format           format
picture          not a replay
CASES
on_board score | grep -qx carol && fail "a refused game reached a board"

# --- Every forgery of a real game goes through the server: refused at the
# door, or stored and refused by a worker with the reason the verifier gives;
# none reaches a board, and the server stands throughout. Seed 3 unlocks the
# cannon, so the clock's forgeries are among them. Several share one play,
# so each waits for its verdict before the next is sent.
forged=0
while IFS=$'\t' read -r name _ reason; do
  forged=$((forged + 1))
  got=$(submit_and_wait "$work/forged/$name.replay" mallory "$key_t")
  case ${got%% *} in
  refused) grep -qF -- "$reason" <<<"${got#* }" ||
    fail "$name: refused for another reason: ${got#* } (expected: $reason)" ;;
  4??) ;;
  *) fail "$name: answered $got" ;;
  esac
done <"$work/forged/reasons.txt"
[ "$forged" -gt 0 ] || fail "write_forgeries wrote no forgery"
for board in score victory; do
  on_board "$board" | grep -qx mallory && fail "a forgery reached the $board board"
done
kill -0 "$server_pid" 2>/dev/null || fail "the server fell over on the forgeries"
[ "$(curl -s -o /dev/null -w '%{http_code}' "$(url /)")" = 200 ] || fail "the server does not answer after the forgeries"

# --- Refusals at the door: status code and error, nothing stored.
stored=$(sql "SELECT count(*) FROM games")
huge=$work/huge.replay
# Far above any two-hour game's file, far below what the server could hold.
head -c 20000000 /dev/zero >"$huge"
printf '' >"$work/empty.replay"
bad_key=$(printf 'A%.0s' $(seq 64))
# code  file     name                 key       error (a part of it)
while IFS='|' read -r code file name key error; do
  answer=$(submit "$work/$file" "$name" "$key")
  [ "${answer%% *}" = "$code" ] || fail "$file/$name: expected $code, answered $answer"
  jq -r .error <<<"${answer#* }" | grep -q -- "$error" || fail "$file/$name: $answer"
done <<CASES
403|victory.replay|alice|$key_b|the name alice belongs to another player
400|victory.replay||$key_a|X-Rerador-Name
400|victory.replay|alicé|$key_a|X-Rerador-Name
400|victory.replay|seventeen-letters|$key_a|X-Rerador-Name
400|victory.replay|alice|$bad_key|X-Rerador-Key
400|victory.replay|alice|abc|X-Rerador-Key
400|empty.replay|alice|$key_a|body
413|huge.replay|alice|$key_a|larger than
CASES
answer=$(curl -s -w ' %{http_code}' -X POST -H "X-Rerador-Key: $key_a" --data-binary "@$work/victory.replay" "$(url /api/v1/games)")
[ "${answer##* }" = 400 ] || fail "a submission without a name header: $answer"
[ "$(sql "SELECT count(*) FROM games")" = "$stored" ] || fail "a refused submission was stored"

# A name with markup is stored as it came and sent back as JSON text.
bot_replay 5 3000 "$work/markup.replay"
answer=$(submit "$work/markup.replay" '<b>x</b>' "$(printf 'd%.0s' $(seq 64))")
[ "${answer%% *}" = 202 ] || fail "a name with markup: $answer"

markup_id=$(jq -r .id <<<"${answer#* }")
page=$(curl -s "$(url "/games/$markup_id")")
grep -qF '&lt;b&gt;x&lt;/b&gt;' <<<"$page" && ! grep -qF '<b>x</b>' <<<"$page" ||
  fail "the game page does not escape the name: $page"
grep -qF "href=\"/games/$markup_id/replay\"" <<<"$page" || fail "the game page has no download link"

# Requests that are not HTTP at all leave the server standing.
printf 'GARBAGE\r\n\r\n' >/dev/tcp/127.0.0.1/"$port"
head -c 100000 /dev/urandom >/dev/tcp/127.0.0.1/"$port" || true
printf 'GET /%s HTTP/1.1\r\n\r\n' "$(head -c 20000 /dev/zero | tr '\0' a)" >/dev/tcp/127.0.0.1/"$port" || true
code=$(curl -s -o /dev/null -w '%{http_code}' "$(url /)")
[ "$code" = 200 ] || fail "after junk requests the page answers $code"

# --- Unknown games, and every answer carries the policy.
for path in /api/v1/games/0123456789abcdef /api/v1/games/not-an-id /games/0123456789abcdef \
  /games/0123456789abcdef/replay /nowhere; do
  headers=$(curl -s -D - -o "$work/body" "$(url "$path")")
  grep -q '^HTTP/1.1 404' <<<"$headers" || fail "$path: $headers"
  grep -qi '^Content-Security-Policy:' <<<"$headers" || fail "$path has no policy"
done
jq -e .error "$work/body" >/dev/null 2>&1 && fail "a page's 404 is JSON"
jq -e .error <(curl -s "$(url /api/v1/games/0123456789abcdef)") >/dev/null || fail "the API's 404 is not JSON"

wait "$slow_client" || true
other_pids=()
seconds=$(grep -o 'closed after [0-9]*' "$work/slow" | grep -o '[0-9]*$') || fail "the slow client: $(cat "$work/slow")"
[ "$seconds" -le 30 ] || fail "a slow client was held $seconds s"

# Without "Expect: 100-continue" the length alone still refuses the body.
code=$(curl -s -o /dev/null -w '%{http_code}' -X POST -H 'Expect:' -H "X-Rerador-Name: alice" \
  -H "X-Rerador-Key: $key_a" --data-binary "@$huge" "$(url /api/v1/games)" || true)
[ "$code" = 413 ] || fail "a huge body sent at once was answered $code"

# --- The operator's removals: off every board, the player's next best in
# its place, a row saying who removed what; a removed player's name stays
# taken.
bob_best=$(curl -s "$(url /api/v1/boards/score)" | jq -r '.entries[] | select(.name == "bob") | .game')
"$server_bin" --database "$database" --remove-game "$bob_best" --reason "a test" >"$work/removed" ||
  fail "--remove-game failed: $(cat "$work/removed")"
grep -qF "removed the game $bob_best (bob," "$work/removed" || fail "--remove-game said $(cat "$work/removed")"
[ "$(curl -s "$(url /api/v1/boards/score)" | jq -r '.entries[] | select(.name == "bob") | .game')" = \
  "$(jq -r .id <<<"${worse#* }")" ] || fail "bob's next best did not take the removed game's place"
[ "$(curl -s "$(url "/api/v1/games/$bob_best")" | jq -r .status)" = removed ] || fail "the removed game's status"
[ "$(curl -s -o /dev/null -w '%{http_code}' "$(url "/games/$bob_best/replay")")" = 404 ] ||
  fail "a removed game's file is served"
"$server_bin" --database "$database" --remove-player frank >/dev/null || fail "--remove-player failed"
on_board score | grep -qx frank && fail "a removed player is on the board"
[ "$(submit "$work/frank.replay" frank "$key_f" | cut -d' ' -f1)" = 403 ] || fail "a removed player's name is taken again"
[ "$(sql "SELECT string_agg(what || ' ' || target || ' ' || removed_by, ',' ORDER BY id) FROM removals")" = \
  "game $bob_best $(id -un),player frank $(id -un)" ] || fail "the removals' rows: $(sql "SELECT * FROM removals")"
# Nothing to remove: status 1 and one line.
for args in "--remove-game 0123456789abcdef" "--remove-player nobody" "--remove-game $bob_best"; do
  status=0
  # shellcheck disable=SC2086
  "$server_bin" --database "$database" $args >/dev/null 2>"$work/err" || status=$?
  [ "$status" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] || fail "$args: status $status: $(cat "$work/err")"
done

# places_agree: each game on the boards' first pages has, as its status, the
# place the board shows it at.
places_agree() {
  local board entries
  for board in score victory; do
    entries=$(curl -s "$(url "/api/v1/boards/$board?page=${1:-1}")" | jq -r '.entries[] | "\(.place) \(.game)"')
    while read -r place game; do
      [ -n "$game" ] || continue
      got=$(curl -s "$(url "/api/v1/games/$game")" | jq -c ".places")
      [ "$(jq ".$board" <<<"$got")" = "$place" ] ||
        fail "the $board board shows $game at place $place, its status says $got"
    done <<<"$entries"
  done
}
places_agree

# --- Pages: a player's page marks the removed game; an answer unchanged
# since its ETag is 304; a board pages past its first 100 places.
grep -qF "removed on $(date -u +%F)" <(curl -s "$(url /players/bob)") || fail "bob's page does not mark the removed game"
[ "$(curl -s -o /dev/null -w '%{http_code}' "$(url /players/nobody)")" = 404 ] || fail "an unknown player's page"
for path in / /boards/score /players/alice /api/v1/boards/victory "/api/v1/games/$id" "/games/$id"; do
  headers=$(curl -s -D - -o /dev/null "$(url "$path")")
  tag=$(grep -i '^etag:' <<<"$headers" | cut -d' ' -f2 | tr -d '\r')
  grep -qi '^cache-control:' <<<"$headers" && [ -n "$tag" ] || fail "$path has no ETag or Cache-Control"
  [ "$(curl -s -o /dev/null -w '%{http_code}' -H "If-None-Match: $tag" "$(url "$path")")" = 304 ] ||
    fail "$path with its own ETag is not 304"
  [ "$(curl -s -o /dev/null -w '%{http_code}' -H 'If-None-Match: "0"' "$(url "$path")")" = 200 ] ||
    fail "$path with another ETag is not 200"
done
# 150 more players' bests, made up by SQL, so that the board has a second page.
sql "INSERT INTO players (name, key_hash) SELECT 'many-' || i, sha256(int8send(i)) FROM generate_series(1, 150) i;
  INSERT INTO games (id, name, key_hash, player_id, size, status, score, ticks, seconds, submitted, verified)
    SELECT encode(sha256(convert_to('many' || i, 'UTF8')), 'hex'), p.name, p.key_hash, p.id, 4,
      'verified', i, 3000, 60, now(), now()
    FROM generate_series(1, 150) i JOIN players p ON p.name = 'many-' || i;
  INSERT INTO bests SELECT 'score', player_id, id, -score, submitted FROM games WHERE name LIKE 'many-%';
  INSERT INTO board_counts SELECT 'score', -i, 1 FROM generate_series(1, 150) i
    ON CONFLICT (board, rank_key) DO UPDATE SET players = board_counts.players + 1;
  INSERT INTO board_blocks SELECT 'score', -1, 150
    ON CONFLICT (board, block) DO UPDATE SET players = board_blocks.players + 150;" >/dev/null
first=$(curl -s "$(url /api/v1/boards/score)")
second=$(curl -s "$(url "/api/v1/boards/score?page=2")")
[ "$(jq -r .next <<<"$first")" = "/api/v1/boards/score?page=2" ] && [ "$(jq -r .previous <<<"$first")" = null ] ||
  fail "the first page's links: $(jq -c '{next, previous}' <<<"$first")"
[ "$(jq '[.entries[].place] | first, last' <<<"$first" | tr '\n' ' ')" = "1 100 " ] &&
  [ "$(jq '.entries[0].place' <<<"$second")" = 101 ] &&
  [ "$(jq -r .previous <<<"$second")" = "/api/v1/boards/score?page=1" ] ||
  fail "the second page does not follow the first: $(jq -c '[.entries[].place] | first, last' <<<"$second")"
grep -qF 'href="/boards/score?page=2"' <(curl -s "$(url /)") || fail "the front page has no link past its 100 places"
places_agree 2
grep -qF 'href="/boards/score">Previous places' <(curl -s "$(url "/boards/score?page=2")") ||
  fail "the board's second page has no link back"
for page in 0 x 1000001; do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$(url "/api/v1/boards/score?page=$page")")" = 400 ] ||
    fail "page $page is not refused"
done

# --- The rate per address: past it, 429 with the seconds to wait.
stop_server
start_server --workers 0 --rate 2
for expected in 202 202 429; do
  code=$(curl -s -D "$work/headers" -o "$work/body" -w '%{http_code}' -X POST \
    -H "X-Rerador-Name: alice" -H "X-Rerador-Key: $key_a" --data-binary "@$work/victory.replay" \
    "$(url /api/v1/games)")
  [ "$code" = "$expected" ] || fail "submission answered $code, expected $expected"
done
retry=$(grep -i '^Retry-After:' "$work/headers" | tr -dc '0-9')
[ -n "$retry" ] && [ "$retry" -ge 1 ] && [ "$retry" -le 60 ] || fail "Retry-After: '$retry'"
jq -e .error "$work/body" >/dev/null || fail "a 429 without an error"

echo "api_test: passed"
