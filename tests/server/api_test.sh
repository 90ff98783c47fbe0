#!/usr/bin/env bash
# A bot game to victory is verified and ranked on both boards with the
# figures the rules reproduce; every kind of bad submission, and every replay
# write_forgeries forges, is refused with its status code and reason.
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
bot_replay 9 16000 "$work/victory.replay"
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

# --- Refusals by the verifier: stored, then refused with the reason.
sed 's/^score \(.*\)/score 99999/' "$work/victory.replay" >"$work/edited-score.replay"
sed 's/^seconds \(.*\)/seconds 100/' "$work/victory.replay" >"$work/forged-seconds.replay"
python3 "$here/shift_clock.py" "$work/victory.replay" "$work/clock.replay" 86400
head -c 300 "$work/victory.replay" >"$work/truncated.replay"
head -c 4000 /dev/urandom >"$work/junk.replay"
sed '1s/.*/rerador replay 99/' "$work/victory.replay" >"$work/format.replay"
printf 'P6\n1 1\n255\nabc' >"$work/picture.replay"
# case           reason (a part of it)
while read -r case reason; do
  answer=$(submit "$work/$case.replay" carol "$(printf 'c%.0s' $(seq 64))")
  [ "${answer%% *}" = 202 ] || fail "$case: answered $answer"
  verdict=$(wait_verdict "$(jq -r .id <<<"${answer#* }")")
  [ "$(jq -r .status <<<"$verdict")" = refused ] || fail "$case was not refused: $verdict"
  jq -r .reason <<<"$verdict" | grep -qi -- "$reason" || fail "$case: the reason is $verdict"
  [ "$(jq 'has("score") or has("places")' <<<"$verdict")" = false ] ||
    fail "$case: a refused game has figures: $verdict"
done <<'CASES'
edited-score     did not come to the recorded end
forged-seconds   seconds
clock            did not come to the recorded end
truncated        cut short
junk             not a replay
format           format
picture          not a replay
CASES
[ "$(curl -s "$(url /api/v1/boards/score)" | jq '[.entries[] | select(.name == "carol")] | length')" = 0 ] ||
  fail "a refused game reached a board"

# --- Every forgery of a real game goes through the server: refused at the
# door, or stored and refused by a worker with the reason the verifier gives;
# none reaches a board, and the server stands throughout. Seed 1 unlocks the
# cannon, so the clock's forgeries are among them.
bot_replay 1 12000 "$work/forged-from.replay"
mkdir "$work/forged"
"$forger" "$work/forged-from.replay" "$work/forged" || fail "write_forgeries failed"
forger_key=$(printf 'e%.0s' $(seq 64))
declare -A forged_ids=()
forged=0
while IFS=$'\t' read -r name _ _; do
  forged=$((forged + 1))
  answer=$(submit "$work/forged/$name.replay" mallory "$forger_key")
  case ${answer%% *} in
  202) forged_ids[$name]=$(jq -r .id <<<"${answer#* }") ;;
  4??) jq -e .error <<<"${answer#* }" >/dev/null || fail "$name: refused at the door without an error: $answer" ;;
  *) fail "$name: answered $answer" ;;
  esac
done <"$work/forged/reasons.txt"
[ "$forged" -gt 0 ] || fail "write_forgeries wrote no forgery"
while IFS=$'\t' read -r name _ reason; do
  [ -n "${forged_ids[$name]:-}" ] || continue
  verdict=$(wait_verdict "${forged_ids[$name]}")
  [ "$(jq -r .status <<<"$verdict")" = refused ] || fail "$name was not refused: $verdict"
  jq -r .reason <<<"$verdict" | grep -qF -- "$reason" ||
    fail "$name: refused for another reason: $(jq -r .reason <<<"$verdict") (expected: $reason)"
  [ "$(jq 'has("score") or has("places")' <<<"$verdict")" = false ] ||
    fail "$name: a refused game has figures: $verdict"
done <"$work/forged/reasons.txt"
for board in score victory; do
  [ "$(curl -s "$(url /api/v1/boards/$board)" | jq '[.entries[] | select(.name == "mallory")] | length')" = 0 ] ||
    fail "a forgery reached the $board board"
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

# --- The rate per address: past it, 429 with the seconds to wait.
stop_server
start_server --workers 0 --rate 2
for expected in 202 202 429; do
  code=$(curl -s -D "$work/headers" -o "$work/body" -w '%{http_code}' -X POST \
    -H "X-Rerador-Name: alice" -H "X-Rerador-Key: $key_a" --data-binary "@$work/short.replay" \
    "$(url /api/v1/games)")
  [ "$code" = "$expected" ] || fail "submission answered $code, expected $expected"
done
retry=$(grep -i '^Retry-After:' "$work/headers" | tr -dc '0-9')
[ -n "$retry" ] && [ "$retry" -ge 1 ] && [ "$retry" -le 60 ] || fail "Retry-After: '$retry'"
jq -e .error "$work/body" >/dev/null || fail "a 429 without an error"

echo "api_test: passed"
